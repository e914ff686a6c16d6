// pentad-bench: searches a fixed suite of positions with a fixed seed and no deadline, and prints
// the number of positions analysed as the signature of the search's behaviour, with the speed.
//
//   pentad-bench [--quick] [--only LIST] [--book-hit | --no-book] [--expect N] [--threads N]
//                [--positions FILE]
//
// --quick stops the deepening after its second iteration; --only 1,11,17 searches only those
// positions (numbered from 1 as printed), so a profile or an instruction count takes a minute;
// --expect N exits with status 1 when the signature is not N (CI runs the quick bench so).
// --book-hit searches every position as if the book knew it, --no-book as if the book were
// empty, to show what a book hit saves. --threads N searches on N threads: the speed counts the
// positions of all threads, and the signature (the main thread's) is no longer fixed.
// --positions FILE searches the positions of a file (one a line, stones as x,y from 0, Black first)
// instead of the built-in suite, for example positions of real games.

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_position_file.h"
#include "bench_positions.h"
#include "board/engine.h"
#include "board/random.h"
#include "book/book.h"
#include "driver/engine_setup.h"
#include "driver/opening_rules.h"
#include "driver/program_help.h"
#include "no_deadline.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

namespace {

using namespace pentad;
using Clock_ = std::chrono::steady_clock;

constexpr uint32_t BENCH_SEED       = 20261213;
constexpr int      QUICK_ITERATIONS = 2;
constexpr int      MAX_ITERATIONS   = 8;

// Reads "1,11,17" into the chosen flags, one for each of the suite's positions; false on anything
// but position numbers of the suite and commas.
bool ParseOnly(const char* text, std::vector<bool>& chosen) {
    std::fill(chosen.begin(), chosen.end(), false);
    for (const char* p = text; *p;) {
        char*      end    = nullptr;
        const long number = std::strtol(p, &end, 10);
        if (end == p || number < 1 || number > long(chosen.size()) || (*end != ',' && *end != '\0'))
            return false;
        chosen[size_t(number - 1)] = true;
        p                          = *end == ',' ? end + 1 : end;
    }
    return true;
}

std::vector<bench::BoardPosition> BuiltInSuite() {
    std::vector<bench::BoardPosition> suite;
    for (const bench::BenchPosition& position : bench::BENCH_POSITIONS) {
        bench::BoardPosition board;
        board.name = position.name;
        std::memset(board.boardText, '-', sizeof board.boardText);
        for (int y = 0; y < BOARD_SIZE && position.rows[y]; ++y)
            for (int x = 0; x < BOARD_SIZE && position.rows[y][x]; ++x) {
                const char ch                 = position.rows[y][x];
                board.boardText[CellOf(x, y)] = ch == 'x' ? 'X' : ch == 'o' ? 'O' : '-';
            }
        suite.push_back(board);
    }
    return suite;
}

// The --threads bound below is MAX_SEARCH_THREADS.
static_assert(MAX_SEARCH_THREADS == 64);

constexpr HelpLine OPTIONS[] = {
    {"--quick", "stop the deepening after its second iteration (CI's bench)"},
    {"--only N,N,...", "search only these positions, numbered from 1 as printed"},
    {"--book-hit", "search every position as if the book knew it"},
    {"--no-book", "search every position as if the book were empty"},
    {"--expect SIGNATURE", "exit with status 1 when the signature differs"},
    {"--threads N", "search on N threads (1 to 64); the signature then varies"},
    {"--positions FILE", "the positions of FILE (stones as x,y from 0, Black first)"},
};

constexpr ProgramHelp HELP = {"pentad-bench", "[OPTION]...",
    "Searches a fixed suite of positions with a fixed seed and no deadline, and prints the\n"
    "positions analysed as the search's signature, with the speed.",
    OPTIONS};

struct Progress {
    ManualClock*       clock;
    bool               quick;
    int                iterations = 0;
    Clock_::time_point start;
    double             iterationMs[MAX_ITERATIONS] = {};
};

void Observe(Engine& e, void* context, int64_t, int32_t, int32_t) {
    auto*        p   = static_cast<Progress*>(context);
    const double now = std::chrono::duration<double, std::milli>(Clock_::now() - p->start).count();
    if (p->iterations < MAX_ITERATIONS)
        p->iterationMs[p->iterations] = now;
    ++p->iterations;
    // The quick bench ends the deepening as a real deadline would: the clock passes it.
    if (p->quick && p->iterations == QUICK_ITERATIONS)
        p->clock->now = e.Deadline;
}

void PrintCell(int cell) { std::printf(" %d,%d", XOf(cell), YOf(cell)); }

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    bool        quick    = false;
    bool        bookHit  = false;
    bool        noBook   = false;
    const char* expected = nullptr;
    long        threads  = 1;
    const char* only     = nullptr;
    const char* file     = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--book-hit") == 0)
            bookHit = true;
        else if (std::strcmp(argv[i], "--no-book") == 0)
            noBook = true;
        else if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc)
            expected = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--positions") == 0 && i + 1 < argc)
            file = argv[++i];
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc
                 && (threads = std::strtol(argv[++i], nullptr, 10)) >= 1
                 && threads <= MAX_SEARCH_THREADS)
            continue;
        else
            return UsageError(HELP);
    }

    std::vector<bench::BoardPosition> suite;
    if (file) {
        std::string error;
        if (!bench::ReadPositionFile(file, suite, error)) {
            std::fprintf(stderr, "pentad-bench: %s\n", error.c_str());
            return 2;
        }
    } else {
        suite = BuiltInSuite();
    }
    std::vector<bool> chosen(suite.size(), true);
    if (only && !ParseOnly(only, chosen))
        return UsageError(HELP);

    TranspositionTable* table = TranspositionTable::Create();
    if (!table) {
        std::fprintf(stderr, "pentad-bench: no memory for the transposition table\n");
        return 1;
    }

    std::unique_ptr<SearchThreads> helpers;
    if (threads > 1)
        helpers = std::make_unique<SearchThreads>(int32_t(threads));
    uint64_t total    = 0;
    uint64_t allTotal = 0;  // of all threads
    double   totalMs  = 0;
    int      searched = 0;
    for (size_t number = 1; number <= suite.size(); ++number) {
        if (!chosen[number - 1])
            continue;
        const bench::BoardPosition& position = suite[number - 1];
        ++searched;
        // Every position from a fresh engine with the same seed; the deepening clears the table.
        auto e = std::make_unique<Engine>();
        SetRandomSeed(*e, BENCH_SEED);
        if (!StartEngine(*e)) {
            std::fprintf(stderr, "pentad-bench: the pattern tables are not built in\n");
            return 1;
        }
        std::memcpy(e->BoardText, position.boardText, sizeof e->BoardText);
        PlaceBoardText(*e);
        if (noBook)
            LoadBook(*e, nullptr, 0);
        ApplyOpeningRules(*e);
        if (bookHit && !e->BookHit) {
            e->BookHit = 1;
            NextRandom(*e);  // the draw a hit makes
        }

        ManualClock clock;
        tools::RemoveDeadline(*e, clock);
        e->Table   = table;
        e->Threads = helpers.get();
        Progress progress{&clock, quick, 0, Clock_::now(), {}};
        IterativeDeepening(*e, &Observe, &progress);
        const double ms =
            std::chrono::duration<double, std::milli>(Clock_::now() - progress.start).count();

        total += e->NodesAnalysed;
        allTotal += NodesOfAllThreads(*e);
        totalMs += ms;
        std::printf("%2zu %-12s stones %3d  iterations %d  analysed %9" PRIu64
                    "  time %7.0f ms  line",
            number, position.name.c_str(), e->MoveList[0], progress.iterations, e->NodesAnalysed,
            ms);
        for (int k = 1; k <= std::max<int>(e->BestLine[0], 1) && k < LINE_LENGTH; ++k)
            PrintCell(e->BestLine[k]);
        std::printf("\n   iteration ends (ms):");
        for (int k = 0; k < progress.iterations && k < MAX_ITERATIONS; ++k)
            std::printf(" %.0f", progress.iterationMs[k]);
        std::printf("\n");
    }

    const double seconds = totalMs / 1000;
    std::printf("Total: %d positions, %" PRIu64 " positions analysed, %.0f ms, %.0f positions/s\n",
        searched, allTotal, totalMs, seconds > 0 ? double(allTotal) / seconds : 0.0);
    if (threads > 1)
        std::printf(
            "Threads: %ld, the main thread's positions analysed %" PRIu64 "\n", threads, total);
    std::printf("Signature: %" PRIu64 "\n", total);
    std::fflush(stdout);
    delete table;

    if (expected && std::to_string(total) != expected) {
        std::fprintf(stderr, "pentad-bench: signature %" PRIu64 " differs from the expected %s\n",
            total, expected);
        return 1;
    }
    return 0;
}
