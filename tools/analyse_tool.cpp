// pentad-analyse: loads a position from exchange files and shows the root analysis readably.
//
//   pentad-analyse DIR [--size N] [--budget N] [--seed N] [--search [--ms N] [--fixed-schedule]
//                  [--threads N]] [--svg FILE]
//
// DIR holds plocha.dat and tah.dat as the tournament manager writes them; they are read and the
// colours normalised exactly as a turn of the engine does. --search runs the whole move choice
// instead (opening rules, iterative deepening) and prints every iteration; its deadline is the
// engine's own from timeouts.dat, or N milliseconds after the search starts with --ms N. The
// deepening goes on while the clock allows, as pbrain-pentad's does; --fixed-schedule ends it with
// the fixed schedule, as the file program pentad does; --threads N searches on N threads. --svg
// also draws what was printed into one SVG picture. --size N studies the position on the N x N
// board (15 to 20, the top-left corner of the file's 20 x 20), as pbrain-pentad plays it after
// START N.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

#include "analysis/analyse.h"
#include "analysis/threat_lists.h"
#include "board/random.h"
#include "driver/engine_setup.h"
#include "driver/exchange_files.h"
#include "driver/opening_rules.h"
#include "driver/pattern_choice.h"
#include "driver/program_help.h"
#include "driver/search_report.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "svg_picture.h"

using namespace pentad;

namespace {

struct ToolOptions {
    const char* directory = nullptr;
    int32_t     size      = BOARD_SIZE;
    int32_t     budget    = 1000;
    uint32_t    seed      = 0;
    bool        seedGiven = false;
    bool        search    = false;
    int32_t     searchMs  = -1;  // the thinking time for --search; -1: the engine's own deadline
    bool        fixedSchedule = false;
    bool        pattern       = false;
    bool        threatSearch  = true;
    int32_t     threads       = 1;
    const char* svgPath       = nullptr;
};

// With --ms the clock counts from the start of the search, so the deadline is the thinking time.
constexpr long long MAX_SEARCH_MS = 80'000'000;  // times 26, the largest divisor, fits 32 bits

// The request buffers of the root node; they outlive the analysis so the printing can read them.
struct RootNode {
    int16_t  candidates[CANDIDATE_CAPACITY] = {};
    uint16_t counters[3]                    = {};
};

// What the lists hold, by list number (relative to the side to move).
constexpr const char* LIST_NAMES[THREAT_LIST_NB] = {
    "own five",
    "opponent five",
    "own open four",
    "own double four",
    "own four-three",
    "opponent open four",
    "opponent double four",
    "opponent four-three",
    "own double open three",
    "own four",
    "opponent double open three",
    "opponent four",
    "own open three",
    "opponent open three",
    "own (unused)",
    "own three with open two",
    "own two open twos",
    "opponent (unused)",
    "opponent three with open two",
    "opponent two open twos",
    "own weaker",
    "opponent weaker",
    "both (unused)",
    "unused",
    "own four leaving a three",
    "own four leaving an open two",
    "opponent four leaving a three",
    "opponent four leaving an open two",
};

// The --threads bound below is MAX_SEARCH_THREADS.
static_assert(MAX_SEARCH_THREADS == 64);

constexpr HelpLine OPTIONS[] = {
    {"--size N", "study the position on the N x N board (15 to 20), as after START N"},
    {"--budget N", "the root analysis's budget (1000)"},
    {"--seed N", "fix the random seed (by default the time, as a turn does)"},
    {"--search", "run the whole move choice and print every iteration"},
    {"--ms N", "with --search: think N ms (by default the deadline of timeouts.dat)"},
    {"--fixed-schedule", "with --search: end with the fixed schedule, as pentad does"},
    {"--pattern", "with --search: choose with the pattern search"},
    {"--classic", "with --search: choose with the budgeted search"},
    {"--threads N", "with --search: search on N threads (1 to 64)"},
    {"--no-threat-search", "no threat solver (without --search: no threat section)"},
    {"--svg FILE", "also draw what was printed as an SVG picture into FILE"},
};

constexpr ProgramHelp HELP = {"pentad-analyse", "DIR [OPTION]...",
    "Reads the position of DIR's exchange files (plocha.dat, tah.dat) as the engine does and\n"
    "prints its root analysis, or with --search the move choice.",
    OPTIONS};

bool ParseInt(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value     = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

bool ParseArguments(int argc, char** argv, ToolOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        long long   value;
        if (std::strcmp(arg, "--size") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], MIN_BOARD_SIZE, BOARD_SIZE, value))
                return false;
            options.size = int32_t(value);
        } else if (std::strcmp(arg, "--budget") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 0, std::numeric_limits<int32_t>::max(), value))
                return false;
            options.budget = int32_t(value);
        } else if (std::strcmp(arg, "--seed") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 0, std::numeric_limits<uint32_t>::max(), value))
                return false;
            options.seed      = uint32_t(value);
            options.seedGiven = true;
        } else if (std::strcmp(arg, "--search") == 0) {
            options.search = true;
        } else if (std::strcmp(arg, "--ms") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 0, MAX_SEARCH_MS, value))
                return false;
            options.searchMs = int32_t(value);
        } else if (std::strcmp(arg, "--fixed-schedule") == 0) {
            options.fixedSchedule = true;
        } else if (std::strcmp(arg, "--pattern") == 0) {
            options.pattern = true;
        } else if (std::strcmp(arg, "--classic") == 0) {
            options.pattern = false;
        } else if (std::strcmp(arg, "--no-threat-search") == 0) {
            options.threatSearch = false;
        } else if (std::strcmp(arg, "--threads") == 0 && i + 1 < argc) {
            if (!ParseInt(argv[++i], 1, MAX_SEARCH_THREADS, value))
                return false;
            options.threads = int32_t(value);
        } else if (std::strcmp(arg, "--svg") == 0 && i + 1 < argc) {
            options.svgPath = argv[++i];
        } else if (arg[0] != '-' && !options.directory) {
            options.directory = arg;
        } else {
            return false;
        }
    }
    return options.directory != nullptr;
}

// Seeds, reads the exchange files, starts the engine and places the stones, as a turn does.
bool LoadPosition(Engine& e, const ToolOptions& options) {
    SetRandomSeed(e, options.seedGiven ? options.seed : uint32_t(std::time(nullptr)));
    const ExchangeInput input = ReadExchangeFiles(e, options.directory);
    if (input.status == ExchangeStatus::NOT_FOUND) {
        std::printf("error: file  %s  not found!\n", input.failedFile);
        return false;
    }
    if (input.status == ExchangeStatus::WRONG_FILE) {
        std::printf("error: Wrong file  %s !\n", input.failedFile);
        return false;
    }
    for (int cell = 0; cell < CELL_NB; ++cell)
        if ((e.BoardText[cell] == 'X' || e.BoardText[cell] == 'O')
            && (XOf(cell) >= options.size || YOf(cell) >= options.size)) {
            std::printf("error: the stone on %d,%d lies outside the %dx%d board\n", XOf(cell),
                YOf(cell), options.size, options.size);
            return false;
        }
    e.BoardSize = options.size;
    if (!StartEngine(e)) {
        std::printf("error: the built-in pattern tables are missing\n");
        return false;
    }
    PlaceBoardText(e);
    return true;
}

Colour SideToMove(const Engine& e) { return e.MoveNumber % 2 == 1 ? BLACK : WHITE; }

const char* ColourName(Colour c) { return c == BLACK ? "Black (X)" : "White (O)"; }

// The root analysis: ply 0, the given budget, a deadline the clock never reaches.
void AnalyseRoot(Engine& e, RootNode& root, int32_t budget) {
    const Colour side = SideToMove(e);
    e.Deadline        = std::numeric_limits<int32_t>::max();
    e.SamplingCap     = SamplingCapFor(e.MoveNumber);

    AnalysisRequest& req = e.Request;
    req.Side             = side;
    req.Budget           = budget;
    req.Ply              = 0;
    req.Candidates       = root.candidates;
    req.Counters         = root.counters;
    req.MaxMoves         = 0;
    AnalyseSide(e, side);
}

void PrintCell(std::FILE* out, int cell) { std::fprintf(out, "%d,%d", XOf(cell), YOf(cell)); }

void PrintBoard(std::FILE* out, const Engine& e) {
    std::fprintf(out, "    ");
    for (int x = 0; x < e.BoardSize; ++x)
        std::fprintf(out, "%2d", x);
    std::fprintf(out, "\n");
    for (int y = 0; y < e.BoardSize; ++y) {
        std::fprintf(out, "%3d ", y);
        for (int x = 0; x < e.BoardSize; ++x) {
            const int32_t stone = e.Board[CellOf(x, y)];
            std::fprintf(out, " %c", stone == BLACK ? 'X' : stone == WHITE ? 'O' : '.');
        }
        std::fprintf(out, "\n");
    }
}

void PrintPosition(std::FILE* out, const Engine& e) {
    PrintBoard(out, e);
    std::fprintf(out, "\nmove %d, stones %d, to move: %s\n", e.MoveNumber, e.MoveList[0],
        ColourName(SideToMove(e)));
}

void PrintFlags(std::FILE* out, const Engine& e) {
    std::fprintf(out, "win %d  forced %d  forced count %d  sampling %d  max moves %d\n", e.WinFlag,
        e.ForcedFlag, e.ForcedCount, e.SamplingMode, e.Request.MaxMoves);
}

void PrintThreatLists(std::FILE* out, const Engine& e) {
    std::fprintf(out, "threat lists:\n");
    bool any = false;
    for (int list = 0; list < THREAT_LIST_NB; ++list) {
        const int count = e.ThreatLists[list][0];
        if (count == 0)
            continue;
        any = true;
        std::fprintf(out, "  %2d %-34s", list, LIST_NAMES[list]);
        for (int i = 1; i <= count && i < THREAT_LIST_CAPACITY; ++i) {
            std::fprintf(out, " ");
            PrintCell(out, e.ThreatLists[list][i]);
        }
        std::fprintf(out, "\n");
    }
    if (!any)
        std::fprintf(out, "  (none)\n");
}

// Row 0 of MoveScore is written only when the analysis ended by collecting its marked cells: not
// for a win, a blocked five point or a sampled leaf.
bool CandidatesCollected(const Engine& e) {
    return !e.WinFlag && !e.SamplingMode && e.ThreatLists[OPP_FIVE][0] == 0;
}

void PrintCandidates(std::FILE* out, const Engine& e, const RootNode& root) {
    const int count = root.candidates[0];
    if (e.WinFlag && count >= 1) {
        std::fprintf(out, "winning move: ");
        PrintCell(out, root.candidates[1]);
        // A win found one exchange ahead carries the forced reply and the follow-up.
        if (count == 3) {
            std::fprintf(out, " (reply ");
            PrintCell(out, root.candidates[2]);
            std::fprintf(out, ", follow-up ");
            PrintCell(out, root.candidates[3]);
            std::fprintf(out, ")");
        }
        std::fprintf(out, "\n");
        return;
    }
    const bool scored = CandidatesCollected(e);
    std::fprintf(out, "candidates (%d):%s\n", count, count == 0 ? " none" : "");
    for (int i = 1; i <= count && i < CANDIDATE_CAPACITY; ++i) {
        const int cell = root.candidates[i];
        std::fprintf(out, "  %2d  ", i);
        PrintCell(out, cell);
        if (scored && cell >= 0 && cell < CELL_NB)
            std::fprintf(out, "  score %u", unsigned(e.MoveScore[0][cell]));
        std::fprintf(out, "\n");
    }
}

void PrintAnalysis(std::FILE* out, const Engine& e, const RootNode& root) {
    std::fprintf(out, "\nroot analysis (budget %lld):\n", (long long)e.Request.Budget);
    PrintFlags(out, e);
    PrintThreatLists(out, e);
    PrintCandidates(out, e, root);
    if (e.SamplingMode)
        std::fprintf(out, "sampled leaf, value %d\n", e.NodeValue);
}

// Milliseconds since the search started.
class SearchClock : public Clock {
public:
    int32_t Milliseconds() override { return ProcessMilliseconds() - start; }

private:
    int32_t start = ProcessMilliseconds();
};

// The context is the picture to draw, or null.
void PrintIteration(Engine& e, void* context, int64_t budget, int32_t depth, int32_t clockMs) {
    if (context)
        AddIteration(*static_cast<RunPicture*>(context), e, budget, depth, clockMs);
    // The line the pipe engine writes as its MESSAGE for the iteration, and what the deepening
    // predicted the iteration would take.
    std::printf("%s", FormatIteration(e, depth, clockMs).c_str());
    if (e.PredictedIterationMs >= 0)
        std::printf(" (predicted %d ms)", e.PredictedIterationMs);
    std::printf("\n");
    std::fflush(stdout);
}

// The forced wins of both sides by the threat solver, each as if its side were to move.
void PrintThreats(Engine& e) {
    if (e.MoveList[0] == 0)
        return;
    auto          solver = std::make_unique<ThreatSolver>();
    const int32_t side   = 2 - e.MoveNumber % 2;
    std::printf("\nthreat search:\n");
    for (const Colour colour : {Colour(side), Opponent(Colour(side))}) {
        for (const ThreatMode mode : {ThreatMode::FOURS, ThreatMode::FOURS_AND_THREES}) {
            ThreatLimits limits;
            limits.nodes              = 500'000;
            limits.nearbyThrees       = true;
            limits.depth              = mode == ThreatMode::FOURS ? 30 : 12;
            const ThreatResult result = solver->Solve(e, colour, mode, limits);
            std::printf("  %s%s by %s: ", colour == BLACK ? "Black" : "White",
                colour == side ? " (to move)" : "",
                mode == ThreatMode::FOURS ? "fours" : "fours and threes");
            if (result.status == ThreatStatus::WIN)
                std::printf("forced win in %d plies, line%s", result.plies,
                    FormatLine(result.line, result.line[0]).c_str());
            else
                std::printf("%s", result.status == ThreatStatus::NO_WIN
                                      ? "no win"
                                      : "not found within the budget");
            std::printf(" (%llu positions)\n", static_cast<unsigned long long>(result.nodes));
            if (result.status == ThreatStatus::WIN)
                break;
        }
    }
}

// The search keeps the root's candidates and their ordering scores, but the nodes below the
// root overwrite its threat lists.
void AddSearchResults(RunPicture& picture, const Engine& e) {
    picture.searched   = true;
    picture.deadlineMs = e.Deadline;
    picture.chosenMove = e.BestLine[1];
    picture.win        = e.WinFlag;  // a root win ends every iteration before the nodes reset it
    // Row 0 is not written for a win or a forced block, which leave a single candidate.
    AddCandidates(
        picture, e, e.RootList + 1, e.WinFlag ? 1 : e.RootCount, !e.WinFlag && e.RootCount >= 2);
}

void PrintPatternIteration(const PatternReport& report, void*) {
    std::printf("%s\n", FormatPatternIteration(report).c_str());
}

// The move choice of a turn with the pattern search, its iterations printed as they end.
int SearchPatternMove(Engine& e, const ToolOptions& options) {
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    if (!table) {
        std::printf("error: memory for the  %s  not available!\n", "transposition table");
        return 1;
    }
    e.Table = table.get();
    PatternSearch search(options.threads);
    auto          threats = std::make_unique<RootThreats>();
    PatternResult detail;
    std::printf("\nsearch (pattern search, deepening while the clock allows):\n");
    const MoveChoice choice = ChoosePatternMove(e, search,
        options.threatSearch ? threats.get() : nullptr, &PrintPatternIteration, nullptr, &detail);
    if (detail.decision != PatternDecision::SEARCHED)
        std::printf("%s\n", DescribeDecision(detail.decision));
    if (options.threatSearch)
        for (const std::string& note : FormatThreatNotes(threats->Report(), detail.report.line))
            std::printf("%s\n", note.c_str());
    std::printf("deadline %d ms, move ", e.Deadline);
    PrintCell(stdout, choice.move);
    std::printf("\n");
    e.Table = nullptr;
    return 0;
}

// The move choice of a turn: the opening rules, then the iterative deepening; `picture`, when
// given, receives the iterations and the results.
int SearchMove(Engine& e, const ToolOptions& options, RunPicture* picture) {
    if (e.MoveNumber == 1) {
        std::printf("\nempty board: the first move is drawn at random, nothing is searched\n");
        return 0;
    }
    TranspositionTable* table = TranspositionTable::Create();
    if (!table) {
        std::printf("error: memory for the  %s  not available!\n", "transposition table");
        return 1;
    }
    e.Table = table;
    SearchClock searchClock;
    if (options.searchMs >= 0) {
        // The time rules give exactly this deadline: a per-move limit that never binds, and a
        // game time that the expected number of remaining moves divides into the thinking time.
        const int32_t m  = e.MoveList[0] / 2;
        e.MoveTimeLimit  = 1'000'000;
        e.MatchTimeLeft  = options.searchMs * (ExpectedOwnMoves(m) + 1 - m);
        e.RunClockSource = &searchClock;
    }
    e.DeepenPastSchedule = !options.fixedSchedule;
    if (options.pattern && !options.fixedSchedule) {
        delete table;
        return SearchPatternMove(e, options);
    }
    auto threats = std::make_unique<RootThreats>();
    if (options.threatSearch && !options.fixedSchedule)
        e.Threats = threats.get();
    std::unique_ptr<SearchThreads> threads;
    if (options.threads > 1) {
        threads   = std::make_unique<SearchThreads>(options.threads);
        e.Threads = threads.get();
    }
    ApplyOpeningRules(e);
    std::printf("\nsearch (book %s, %s):\n", e.BookHit ? "hit" : "none",
        options.fixedSchedule ? "fixed schedule" : "deepening while the clock allows");
    IterativeDeepening(e, &PrintIteration, picture);
    for (const std::string& note : FormatThreatNotes(e))
        std::printf("%s\n", note.c_str());
    e.Threats = nullptr;
    std::printf("deadline %d ms, move ", e.Deadline);
    PrintCell(stdout, e.BestLine[1]);
    std::printf("\n");
    if (picture)
        AddSearchResults(*picture, e);
    delete table;
    return 0;
}

void AddAnalysisResults(RunPicture& picture, const Engine& e, const RootNode& root) {
    picture.analysisBudget = e.Request.Budget;
    picture.win            = e.WinFlag;
    // A win carries the forced reply and the follow-up after the move; they are no candidates.
    AddCandidates(picture, e, root.candidates + 1,
        e.WinFlag ? std::min<int>(root.candidates[0], 1) : root.candidates[0],
        CandidatesCollected(e));
    AddThreatLists(picture, e);
    if (!picture.candidates.empty())
        picture.chosenMove = picture.candidates[0].cell;
}

int WritePicture(const RunPicture& picture, const char* path) {
    if (WriteSvgPicture(picture, path))
        return 0;
    std::printf("error: the picture  %s  cannot be written\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    ToolOptions options;
    if (!ParseArguments(argc, argv, options))
        return UsageError(HELP);

    auto    engine = std::make_unique<Engine>();
    Engine& e      = *engine;
    if (!LoadPosition(e, options))
        return 1;
    PrintPosition(stdout, e);
    auto picture = std::make_unique<RunPicture>();
    AddPosition(*picture, e);
    RunPicture* drawn = options.svgPath ? picture.get() : nullptr;
    if (options.search) {
        const int status = SearchMove(e, options, drawn);
        return status == 0 && drawn ? WritePicture(*drawn, options.svgPath) : status;
    }

    auto root = std::make_unique<RootNode>();
    AnalyseRoot(e, *root, options.budget);
    PrintAnalysis(stdout, e, *root);
    if (options.threatSearch)
        PrintThreats(e);
    if (!drawn)
        return 0;
    AddAnalysisResults(*drawn, e, *root);
    return WritePicture(*drawn, options.svgPath);
}
