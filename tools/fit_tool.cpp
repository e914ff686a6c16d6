// pentad-fit: fits the pattern evaluation's tables to the results of self-play games, and on
// request the move-ordering scores to the moves the searches chose, and writes them as the source
// the build compiles in.
//
//   pentad-fit [--out FILE] [--k K] [--score-share X] [--regularise X] [--rate X] [--steps N]
//              [--threads N] [--validation-every N] [--from-built-in] [--ordering]
//              [--ordering-only] [--ordering-rate X] [--ordering-regularise X]
//              [--line-codes] [--records DIR]... DATA...
//
// It prints the held-out loss of the hand-set tables and of the fitted ones (rounded as the
// engine holds them); --out writes the fitted tables as src/pvs/fitted_weights.cpp is written.
// --line-codes fits a value per line shape beside the tables, to measure what it would explain;
// the engine reads no such values, so only the tables are written.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry.h"
#include "driver/program_help.h"
#include "platform/platform.h"
#include "selfplay/features.h"
#include "selfplay/fit.h"
#include "selfplay/game_file.h"
#include "selfplay/match_records.h"
#include "selfplay/ordering_fit.h"
#include "selfplay/training_data.h"
#include "selfplay/weights_source.h"

namespace {

using namespace pentad;
using namespace pentad::selfplay;

// These lines are help text alone. The parsing in main holds the ranges itself, and the defaults
// come from main and FitSettings, so a changed limit or default has to be changed in both places.
// For example, the 10 shown for --validation-every is the starting value of validationEvery.
constexpr HelpLine OPTIONS[] = {
    {"--out FILE", "write the fitted tables as a C++ source (src/pvs/fitted_weights.cpp)"},
    {"--k K", "the scale of sigmoid(value / K) (1 to 100000; fitted to the hand-set tables)"},
    {"--regularise X", "the L2 pull toward the hand-set values (0 to 1; 1e-6)"},
    {"--rate X", "Adam's step in value units (0 to 100; 0.5)"},
    {"--steps N", "at most N full passes (1 to 100000; 600)"},
    {"--threads N", "compute on N threads (1 to 256; the machine's threads)"},
    {"--validation-every N", "hold out every N-th game to pick the best step (2 to 1000; 10)"},
    {"--score-share X", "aim at this share of sigmoid(search score / K) beside the result (0 to 1; "
                        "0)"},
    {"--from-built-in", "start from the built-in tables instead of the hand-set ones"},
    {"--records DIR", "also fit the games of a match's records folder (Pentad's own matches only), "
                      "against their results"},
    {"--ordering", "also fit the move-ordering scores to the searches' moves"},
    {"--ordering-only",
        "fit only the move-ordering scores (the evaluation's tables as they start)"},
    {"--ordering-rate X", "Adam's step for the move-ordering scores (0 to 1000; 20)"},
    {"--ordering-regularise X", "their L2 pull toward the hand-set scores (0 to 1; 1e-9)"},
    {"--line-codes", "also fit a value per line shape for each side, pulled toward 0 (not written "
                     "out: the engine reads none)"},
};

constexpr ProgramHelp HELP = {"pentad-fit", "[OPTION]... DATA...",
    "Fits the pattern evaluation's tables to the results of pentad-selfplay games (and of "
    "Pentad's matches), and on request the move-ordering scores to the searches' moves.",
    OPTIONS};

// Accepts the text only when strtod consumes all of it: empty text and "10x" both fail. NaN fails
// because every comparison with it is false, and infinity fails against a finite upper limit.
// `value` is overwritten even on failure, so a caller may use it only after true.
bool ParseReal(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    value     = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// The shares come from MeasureOrdering as fractions and are printed as percentages, so 0.25 shows
// as 25.0 %. Only the loss depends on the temperature, so two sets of scores are comparable by
// loss only when both calls pass the same one.
void ShowOrdering(const char*  tables,
    const OrderingSet&         set,
    const std::vector<double>& p,
    double                     temperature,
    int                        threads) {
    const OrderingQuality q = MeasureOrdering(set, p);
    std::printf("held-out moves, %s scores: loss %.6f, first %.1f %%, among five %.1f %%, mean "
                "place %.2f\n",
        tables, OrderingLoss(set, p, temperature, threads), 100 * q.top1, 100 * q.top5, q.meanRank);
}

// The line shape as its nine cells from one end to the other: '_' the cell itself, '.' empty, 'x'
// the side's own stone, 'o' the other side's stone or the edge.
std::string DrawLineShape(int shape) {
    const int   code = LineCodeOfShape(shape);
    std::string drawn(9, '_');
    // Each of the eight neighbours is one base-3 digit of the code: 0 empty, 1 own stone, 2 the
    // other side's stone or the edge. With a weight of 3, code 5 gives 5 / 3 % 3 = 1, an 'x'. The
    // offset is counted from index 4, the middle of the nine characters, which keeps its '_'.
    for (int i = 0; i < 8; ++i)
        drawn[size_t(4 + DigitOffset[i])] = ".xo"[code / DigitWeight[i] % 3];
    return drawn;
}

// Needs the long parameter vector, with the line-shape values behind the tables; main calls it
// only with --line-codes. It collects the indices whose value survives rounding and prints the ten
// largest by magnitude.
void ShowLineShapes(const std::vector<double>& p) {
    std::vector<int> used;
    int              nonZero = 0;
    for (int j = LINE_OWN_BEGIN; j < PARAMETER_WITH_LINES_NB; ++j) {
        if (p[size_t(j)] == 0)
            continue;
        ++nonZero;
        // lround rounds halves away from zero, so 0.4 counts as not zero but is left out of the
        // list, while 0.5 and -0.5 are listed.
        if (std::lround(p[size_t(j)]) != 0)
            used.push_back(j);
    }
    std::printf("line shapes: %d of %d values not zero, %zu not zero when rounded\n", nonZero,
        2 * LINE_SHAPE_NB, used.size());
    // Sorting by absolute value puts strong penalties beside strong bonuses. Indices are sorted
    // rather than values, because the index still has to tell the side and the shape.
    std::sort(used.begin(), used.end(),
        [&](int a, int b) { return std::fabs(p[size_t(a)]) > std::fabs(p[size_t(b)]); });
    for (size_t i = 0; i < std::min<size_t>(used.size(), 10); ++i) {
        const int  j   = used[i];
        // The own side's values come first and the other side's follow, so one comparison tells
        // the side, and subtracting the start of that range gives the shape number DrawLineShape
        // expects.
        const bool own = j < LINE_OTHER_BEGIN;
        std::printf("  %s %s %9.1f\n", own ? "lineOwn  " : "lineOther",
            DrawLineShape(j - (own ? LINE_OWN_BEGIN : LINE_OTHER_BEGIN)).c_str(), p[size_t(j)]);
    }
}

// Progress callback of both descents, for the tables and for the move ordering. The flush makes
// each step appear at once even when the output goes to a pipe or a file, where stdout is normally
// buffered in blocks.
void ShowStep(const FitProgress& p, void*) {
    std::printf("step %5d  train %.6f  validation %.6f\n", p.step, p.trainLoss, p.validationLoss);
    std::fflush(stdout);
}

}  // namespace

// Works in a fixed order: options, games, training data, scale K, table fit, ordering fit, output.
// `fitted` carries the result through: it begins as the starting tables, the table fit and then
// the ordering fit write into it, and the output is made from it. Unreadable input, too few
// positions and a failed write return 2.
int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    FitSettings settings;
    settings.threads = HardwareThreads();
    // A k of 0 means that --k was not given, which no user can ask for since the option accepts 1
    // or more. `value` is scratch space for ParseReal and is copied to a setting only after its
    // check has passed.
    double      k = 0, value = 0, scoreShare = 0;
    int         validationEvery = 10;
    bool        fromBuiltIn = false, ordering = false, evaluation = true, lineShapes = false;
    // The ordering has its own rate and pull because its scores are fitted separately. Its thread
    // and step limits are copied from `settings` later, once the options are known.
    FitSettings orderingSettings;
    orderingSettings.learningRate    = 20;
    orderingSettings.regularise      = 1e-9;
    const char*              outPath = nullptr;
    std::vector<std::string> inputs, recordFolders;
    // A value option tests its argument inside the condition, which already advances i. When the
    // value is bad or absent, the remaining comparisons still look at the option's own name, none
    // matches, and the "--" branch ends with the usage. Arguments without a leading "--" are data
    // files, even those with a single dash.
    for (int i = 1; i < argc; ++i) {
        const char* arg  = argv[i];
        const bool  more = i + 1 < argc;
        if (std::strcmp(arg, "--out") == 0 && more) {
            outPath = argv[++i];
        } else if (std::strcmp(arg, "--k") == 0 && more && ParseReal(argv[++i], 1, 1e5, value)) {
            k = value;
        } else if (std::strcmp(arg, "--regularise") == 0 && more
                   && ParseReal(argv[++i], 0, 1, value)) {
            settings.regularise = value;
        } else if (std::strcmp(arg, "--rate") == 0 && more
                   && ParseReal(argv[++i], 1e-6, 100, value)) {
            // value == int(value) refuses fractions such as 2.5. It stands after ParseReal because
            // the range check must first ensure that the number fits an int.
            settings.learningRate = value;
        } else if (std::strcmp(arg, "--steps") == 0 && more
                   && ParseReal(argv[++i], 1, 100000, value) && value == int(value)) {
            settings.maxSteps = int(value);
        } else if (std::strcmp(arg, "--threads") == 0 && more && ParseReal(argv[++i], 1, 256, value)
                   && value == int(value)) {
            settings.threads = int(value);
        } else if (std::strcmp(arg, "--validation-every") == 0 && more
                   && ParseReal(argv[++i], 2, 1000, value) && value == int(value)) {
            validationEvery = int(value);
        } else if (std::strcmp(arg, "--score-share") == 0 && more
                   && ParseReal(argv[++i], 0, 1, value)) {
            scoreShare = value;
        } else if (std::strcmp(arg, "--from-built-in") == 0) {
            fromBuiltIn = true;
        } else if (std::strcmp(arg, "--records") == 0 && more) {
            recordFolders.push_back(argv[++i]);
        } else if (std::strcmp(arg, "--ordering") == 0) {
            ordering = true;
        } else if (std::strcmp(arg, "--ordering-only") == 0) {
            // Switches the table fit off for good: a later --ordering does not bring it back, so
            // the order of the two options does not matter.
            ordering = true, evaluation = false;
        } else if (std::strcmp(arg, "--ordering-rate") == 0 && more
                   && ParseReal(argv[++i], 1e-6, 1000, value)) {
            orderingSettings.learningRate = value;
        } else if (std::strcmp(arg, "--ordering-regularise") == 0 && more
                   && ParseReal(argv[++i], 0, 1, value)) {
            orderingSettings.regularise = value;
        } else if (std::strcmp(arg, "--line-codes") == 0) {
            lineShapes = true;
        } else if (arg[0] == '-' && arg[1] == '-') {
            return UsageError(HELP);
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty() && recordFolders.empty())
        return UsageError(HELP);

    const auto              begin = std::chrono::steady_clock::now();
    std::vector<GameRecord> games;
    std::string             error;
    for (const std::string& path : inputs)
        if (!ReadGameFile(path, games, error)) {
            std::fprintf(stderr, "pentad-fit: %s\n", error.c_str());
            return 2;
        }
    int recordGames = 0, skipped = 0;
    for (const std::string& folder : recordFolders) {
        // The reader adds to the same vector as the data files, so the number of match games is
        // the growth of the vector over each folder.
        const size_t before = games.size();
        if (!ReadMatchRecords(folder, games, skipped, error)) {
            std::fprintf(stderr, "pentad-fit: %s\n", error.c_str());
            return 2;
        }
        recordGames += int(games.size() - before);
    }
    if (!recordFolders.empty())
        std::printf("match games %d (%d not ended by a five left out)\n", recordGames, skipped);
    TrainingData data;
    if (!BuildTrainingData(games, validationEvery, data, error, ordering, lineShapes)) {
        std::fprintf(stderr, "pentad-fit: %s\n", error.c_str());
        return 2;
    }
    // Required with --ordering-only too, since K is fitted on the training positions and the
    // hand-set loss is measured on the held-out ones in every run.
    if (data.train.samples.empty() || data.validation.samples.empty()) {
        std::fprintf(stderr, "pentad-fit: too few positions to fit and to check (%zu and %zu)\n",
            data.train.samples.size(), data.validation.samples.size());
        return 2;
    }
    // Checked separately because only quiet positions with a search move serve the ordering, so
    // there can be plenty of positions for the tables and none here.
    if (ordering
        && (data.orderingTrain.samples.empty() || data.orderingValidation.samples.empty())) {
        std::fprintf(stderr,
            "pentad-fit: too few quiet positions with the search's move to fit the move ordering "
            "(%zu and %zu)\n",
            data.orderingTrain.samples.size(), data.orderingValidation.samples.size());
        return 2;
    }
    std::printf("games %zu, positions %zu to fit and %zu held out (%.1f s to read)\n", games.size(),
        data.train.samples.size(), data.validation.samples.size(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());

    // The line shapes' values start at their prior, 0, so that the fit begins at the tables' value.
    const size_t        parameterNb = size_t(lineShapes ? PARAMETER_WITH_LINES_NB : PARAMETER_NB);
    std::vector<double> prior(parameterNb, 0.0), parameters(parameterNb, 0.0);
    WeightsToParameters(HandSetWeights(), prior.data());
    // --from-built-in moves only the starting point. The prior stays hand-set, so the regularising
    // pull and the fitted K refer to the same tables in both cases.
    WeightsToParameters(fromBuiltIn ? ActiveWeights() : HandSetWeights(), parameters.data());
    // K has to be settled before the targets are blended: the blend turns search scores into
    // probabilities with K, and K itself is fitted to the game results alone.
    settings.k = k > 0 ? k : FitScale(data.train, prior, settings.threads);
    // Only the fit aims at the blend: the held-out loss is always against the results.
    BlendTargets(data.train, scoreShare, settings.k);
    const double handSet = MeanLoss(data.validation, prior, settings.k, settings.threads);
    std::printf("K %.1f%s\nheld-out loss, hand-set tables: %.6f\n", settings.k,
        k > 0 ? "" : " (fitted to the hand-set tables)", handSet);
    if (fromBuiltIn)
        std::printf("held-out loss, built-in tables: %.6f\n",
            MeanLoss(data.validation, parameters, settings.k, settings.threads));

    // Without a table fit, these starting tables go unchanged into the ordering fit and the
    // output, and `after` keeps the hand-set loss.
    EvalWeights fitted = fromBuiltIn ? ActiveWeights() : HandSetWeights();
    FitOutcome  outcome;
    double      after = handSet;
    if (evaluation) {
        const auto fitBegin = std::chrono::steady_clock::now();
        // `parameters` goes in as the starting point and comes out as the fitted values; the
        // held-out positions serve to pick the best step.
        outcome = Fit(data.train, data.validation, prior, settings, parameters, &ShowStep, nullptr);
        const double fitTime =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - fitBegin).count();
        // Converting to the engine's weights and back gives the values as they will be written, so
        // `after` measures the rounded tables and not the finer numbers of the descent. The line
        // shapes have no place in EvalWeights and are rounded by hand in the loop below, which
        // does nothing without --line-codes.
        ParametersToWeights(parameters.data(), fitted);
        std::vector<double> rounded(parameterNb);
        WeightsToParameters(fitted, rounded.data());
        for (size_t j = PARAMETER_NB; j < parameterNb; ++j)
            rounded[j] = double(std::lround(parameters[j]));
        after = MeanLoss(data.validation, rounded, settings.k, settings.threads);
        std::printf("held-out loss, fitted tables: %.6f (best step %d; rounded %.6f; %.1f s)\n",
            outcome.validationLoss, outcome.bestStep, after, fitTime);
        // Only the line-shape values are rounded anew here; the tables stay in the engine's units.
        // A value of 0.3 becomes 5/16 = 0.3125, where whole units had made it 0.
        if (lineShapes) {
            // Whole units are too coarse for values that hundreds of lines each add up: the
            // loss in sixteenths says what a finer unit in the engine would keep.
            for (size_t j = PARAMETER_NB; j < parameterNb; ++j)
                rounded[j] = double(std::lround(parameters[j] * 16)) / 16;
            std::printf("held-out loss, line shapes rounded to sixteenths: %.6f\n",
                MeanLoss(data.validation, rounded, settings.k, settings.threads));
            ShowLineShapes(parameters);
        }
    }

    double     temperature = 0;
    FitOutcome orderingOutcome;
    if (ordering) {
        std::printf("quiet positions with the search's move: %zu to fit and %zu held out\n",
            data.orderingTrain.samples.size(), data.orderingValidation.samples.size());
        std::vector<double> orderingPrior(ORDERING_PARAMETER_NB), scores(ORDERING_PARAMETER_NB);
        // The pull is toward the hand-set scores, while the descent starts from those in `fitted`,
        // which may be the built-in ones.
        OrderingToParameters(HandSetWeights(), orderingPrior.data());
        OrderingToParameters(fitted, scores.data());
        orderingSettings.threads  = settings.threads;
        orderingSettings.maxSteps = settings.maxSteps;
        // The temperature is fitted once, on the training moves with the hand-set scores, and then
        // held fixed, so the hand-set and fitted losses below are measured on one scale.
        temperature = FitTemperature(data.orderingTrain, orderingPrior, settings.threads);
        std::printf("temperature %.1f (fitted to the hand-set scores)\n", temperature);
        ShowOrdering(
            "hand-set", data.orderingValidation, orderingPrior, temperature, settings.threads);
        // The first function supplies the training loss and its gradient, the second only the
        // held-out loss, so held-out moves never steer a step and serve just to choose among them.
        orderingOutcome = Descend(
            [&](const std::vector<double>& p, std::vector<double>* g) {
                return OrderingLoss(data.orderingTrain, p, temperature, settings.threads, g);
            },
            [&](const std::vector<double>& p, std::vector<double>*) {
                return OrderingLoss(data.orderingValidation, p, temperature, settings.threads);
            },
            orderingPrior, orderingSettings, scores, &ShowStep, nullptr);
        // The same round trip as for the tables: the quality shown next belongs to the scores as
        // written.
        ParametersToOrdering(scores.data(), fitted);
        OrderingToParameters(fitted, scores.data());
        std::printf("best step %d\n", orderingOutcome.bestStep);
        ShowOrdering("fitted", data.orderingValidation, scores, temperature, settings.threads);
    }
    std::printf("%.1f s\n",
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());

    if (outPath) {
        char provenance[768];
        // snprintf returns the full length of its text even when it had to cut it, and each later
        // piece is placed at that offset. The text so far must therefore stay shorter than the
        // buffer; enlarge the buffer when adding longer pieces.
        int  length = std::snprintf(provenance, sizeof provenance,
             "%zu games, %zu positions fitted, %zu held out\n", games.size(),
             data.train.samples.size(), data.validation.samples.size());
        if (evaluation)
            length += std::snprintf(provenance + length, sizeof provenance - size_t(length),
                "K %.1f, score share %g, regularise %g, rate %g, best step %d\nheld-out loss: "
                "hand-set %.6f, fitted %.6f%s\n",
                settings.k, scoreShare, settings.regularise, settings.learningRate,
                outcome.bestStep, handSet, after,
                lineShapes ? " (with line shapes fitted beside, not written here)" : "");
        else
            length += std::snprintf(provenance + length, sizeof provenance - size_t(length),
                "the evaluation's tables %s\n", fromBuiltIn ? "built in before" : "hand-set");
        if (ordering)
            std::snprintf(provenance + length, sizeof provenance - size_t(length),
                "move ordering: %zu moves fitted, temperature %.1f, regularise %g, rate %g, best "
                "step %d",
                data.orderingTrain.samples.size(), temperature, orderingSettings.regularise,
                orderingSettings.learningRate, orderingOutcome.bestStep);
        else
            std::snprintf(provenance + length, sizeof provenance - size_t(length),
                "the move-ordering scores %s", fromBuiltIn ? "built in before" : "hand-set");
        const std::string                               source = WeightsSource(fitted, provenance);
        // The file is opened in binary mode so that line ends are the same on every platform. The
        // unique_ptr closes it on both ways out and does not call fclose when opening failed.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(OpenFile(outPath, "wb"), &std::fclose);
        if (!out || std::fwrite(source.data(), 1, source.size(), out.get()) != source.size()) {
            std::fprintf(stderr, "pentad-fit: %s cannot be written\n", outPath);
            return 2;
        }
        std::printf("wrote %s\n", outPath);
    }
    return 0;
}
