// pbrain-pentad: the engine for managers and GUIs that speak the pipe protocol on standard input
// and output. Managers start it without arguments; `--seed N` fixes the seed for tests and tools,
// `--fixed-schedule` makes it choose exactly as the file program does, and `--threads N` searches
// on N threads until the manager sends its own count.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/command_reader.h"
#include "driver/pipe_session.h"
#include "driver/program_help.h"
#include "platform/platform.h"

namespace {

// The --threads bound below is MAX_SEARCH_THREADS.
static_assert(pentad::MAX_SEARCH_THREADS == 64);

// Only the help text comes from this table; main matches the option names itself, so a new option
// needs an entry here and a branch there. The ranges quoted in the texts repeat the bounds main
// checks.
constexpr pentad::HelpLine OPTIONS[] = {
    {"--seed N", "fix the random seed of every move choice (for tests and tools)"},
    {"--threads N", "search on N threads (1 to 64) until the manager sends INFO thread_num"},
    {"--fixed-schedule", "end the deepening with the fixed schedule: the moves of pentad"},
    {"--share-forecast", "no time plan: heed the forecast when the game's share sets the deadline"},
    {"--heed-forecast", "no time plan: start an iteration only when it may end by the deadline"},
    {"--to-deadline", "no time plan: deepen until the deadline cuts the search"},
    {"--no-threat-search", "no threat solver around the root search (the search alone)"},
    {"--pattern", "choose moves with the pattern search (every candidate, fours as quiescence)"},
    {"--hand-set-weights", "the pattern search values positions with its hand-set tables (a "
                           "build that reads the fitted ones plays against it)"},
    {"--classic", "choose moves with the budgeted search"},
    {"--with FEATURE", "turn on a technique of the pattern search (three-extension, "
                       "fours-anywhere, average-eval, reduce-threes)"},
    {"--without FEATURE", "turn off one (reductions, move-count, futility, razoring, "
                          "four-extension, singular-extension, stand-pat)"},
    {"--deep-width-step N", "widen each budget class past the schedule by N moves (0 to 8; 1)"},
};

constexpr pentad::ProgramHelp HELP = {"pbrain-pentad", "[OPTION]...",
    "Pentad for managers and GUIs that speak the pipe protocol on standard input and output.\n"
    "Managers start it without arguments; by default a time plan sets each move's time.",
    OPTIONS};

}  // namespace

int main(int argc, char** argv) {
    // Answered before an option is parsed or a command read, so a request for help never starts a
    // session.
    if (pentad::AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    pentad::PipeOptions options;
    // A branch that accepts its argument ends in continue; whatever does not falls through to the
    // usage error below the chain. Options apply from left to right, so of two that set the same
    // field the last wins: --pattern --classic leaves the pattern search off.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char*               end  = nullptr;
            // The increment steps over the value, so the loop does not take it for an option. A
            // seed with trailing characters, such as 12x, stops end at the x and is refused.
            const unsigned long seed = std::strtoul(argv[++i], &end, 10);
            if (*end == '\0') {
                // Seed 0 counts as a fixed seed: the session falls back to the time of day only
                // when the optional is unset.
                options.seed = uint32_t(seed);
                continue;
            }
        } else if (std::strcmp(argv[i], "--fixed-schedule") == 0) {
            // Zero also overrules --pattern and the threat search in PlayEngineMove, whatever the
            // order of the options.
            options.deepening = 0;
            continue;
        } else if (std::strcmp(argv[i], "--pattern") == 0) {
            options.patternSearch = true;
            continue;
        } else if (std::strcmp(argv[i], "--hand-set-weights") == 0) {
            options.handSetWeights = true;
            continue;
        } else if (std::strcmp(argv[i], "--classic") == 0) {
            options.patternSearch = false;
            continue;
        } else if ((std::strcmp(argv[i], "--with") == 0 || std::strcmp(argv[i], "--without") == 0)
                   && i + 1 < argc) {
            // Must be read before the next line advances i, after which argv[i] is the feature's
            // name.
            const bool on = std::strcmp(argv[i], "--with") == 0;
            if (pentad::SetPvsFeature(options.patternFeatures, argv[++i], on))
                continue;
        } else if (std::strcmp(argv[i], "--no-threat-search") == 0) {
            options.threatSearch = false;
            continue;
        } else if (std::strcmp(argv[i], "--heed-forecast") == 0) {
            // The four schedule options share this one field, so they replace each other.
            options.deepening = pentad::DEEPEN_IN_TIME;
            continue;
        } else if (std::strcmp(argv[i], "--share-forecast") == 0) {
            options.deepening = pentad::DEEPEN_TO_MOVE_LIMIT;
            continue;
        } else if (std::strcmp(argv[i], "--to-deadline") == 0) {
            options.deepening = pentad::DEEPEN_TO_DEADLINE;
            continue;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            char*      end   = nullptr;
            const long count = std::strtol(argv[++i], &end, 10);
            // The bounds are tested on the long, before the narrowing cast. 0 and 65 are refused
            // here, while a count within the bounds but above the machine's threads is accepted
            // and lowered later by SearchThreadCount.
            if (*end == '\0' && count >= 1 && count <= pentad::MAX_SEARCH_THREADS) {
                options.threads = int32_t(count);
                continue;
            }
        } else if (std::strcmp(argv[i], "--deep-width-step") == 0 && i + 1 < argc) {
            char*      end  = nullptr;
            const long step = std::strtol(argv[++i], &end, 10);
            if (*end == '\0' && step >= 0 && step <= 8) {
                options.deepWidthStep = int32_t(step);
                continue;
            }
        }
        // Reached before the session exists, so a bad command line plays no move.
        return pentad::UsageError(HELP);
    }
    pentad::UseBinaryCommandInput();
    pentad::UseBinaryAnswerOutput();
    pentad::PipeSession session(options, stdout);
    pentad::CommandLine line;
    // Each line is handled to its end, a whole search included, before the next is read.
    // HandleLine returns false for END alone, even inside a BOARD block.
    while (pentad::ReadCommandLine(stdin, line))
        if (!session.HandleLine(line))
            break;
    return 0;
}
