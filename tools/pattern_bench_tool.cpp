// pentad-pattern-bench: the pattern search on the bench suite at a fixed depth on one thread, no
// clock: the nodes and values of every position are the signature of its behaviour, printed
// with the speed.
//
//   pentad-pattern-bench [--depth N] [--threads N] [--expect N] [--positions FILE]
//
// --expect N exits with status 1 when the signature (the sum of the nodes) is not N; CI runs it
// so. --threads N searches on N threads (the signature is then no longer fixed); --positions
// FILE searches the positions of a file (stones as x,y from 0, Black first, one position a line).

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench_position_file.h"
#include "bench_positions.h"
#include "driver/program_help.h"
#include "pvs/pattern_position.h"
#include "pvs/pattern_search.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace {

using namespace pentad;

// The signature sums the nodes searched at this depth, so another default gives another signature,
// and the number passed to --expect has to change with it. The help text below spells out the 8 on
// its own.
constexpr int DEFAULT_DEPTH = 8;

// The ranges named here, 1 to 40 and 1 to 64, appear again as ParseCount arguments in main; change
// both together.
constexpr HelpLine OPTIONS[] = {
    {"--depth N", "search every position to depth N (1 to 40; 8)"},
    {"--threads N", "search on N threads (1 to 64; the signature is then no longer fixed)"},
    {"--expect N", "exit with status 1 unless the signature is N"},
    {"--positions FILE", "the positions of FILE (x,y stones from 0, Black first, a line each)"},
};

constexpr ProgramHelp HELP = {"pentad-pattern-bench", "[OPTION]...",
    "The pattern search on the bench suite at a fixed depth: its signature and speed.", OPTIONS};

// Suite positions and file positions are both brought to this form, with the side to move worked
// out from the stone counts, so that one search loop serves both.
struct Position {
    std::string name;
    int32_t     stones[CELL_NB] = {};
    Colour      toMove          = BLACK;
};

std::vector<Position> SuitePositions() {
    std::vector<Position> positions;
    for (const auto& bench : bench::BENCH_POSITIONS) {
        Position p;
        p.name        = bench.name;
        int counts[3] = {0, 0, 0};
        // A row may be null or end early: the condition tests the pointer before it reads a
        // character, and cells past the end of a row keep their initial 0.
        for (int y = 0; y < BOARD_SIZE; ++y)
            for (int x = 0; bench.rows[y] && x < BOARD_SIZE && bench.rows[y][x] != '\0'; ++x) {
                const char c           = bench.rows[y][x];
                // Anything but a small x or o counts as empty. The position file's board text uses
                // capitals instead.
                const int  s           = c == 'x' ? BLACK : c == 'o' ? WHITE : EMPTY;
                p.stones[CellOf(x, y)] = s;
                ++counts[s];
            }
        p.toMove = SideToMove(counts[BLACK], counts[WHITE]);
        positions.push_back(p);
    }
    return positions;
}

// The whole text must be one number within the bounds: for 1 to 40, "40" passes while "41", "8x"
// and an empty text fail. strtol holds a number too large for long at long's limit, which then
// fails the range check of both callers. `value` is written even on failure, so main reads into a
// local and copies it only on success.
bool ParseCount(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value     = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    long        depth = DEFAULT_DEPTH, threads = 1;
    // -1 stands for no expectation. Negative numbers are refused below, so a given value cannot be
    // mistaken for it.
    long long   expect = -1;
    const char* file   = nullptr;
    for (int i = 1; i < argc; ++i) {
        long value = 0;
        if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc
            && ParseCount(argv[++i], 1, 40, value)) {
            depth = value;
        } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc
                   && ParseCount(argv[++i], 1, 64, value)) {
            threads = value;
        } else if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
            char* end = nullptr;
            expect    = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || expect < 0)
                return UsageError(HELP);
        } else if (std::strcmp(argv[i], "--positions") == 0 && i + 1 < argc) {
            file = argv[++i];
        } else {
            return UsageError(HELP);
        }
    }
    std::vector<Position> positions;
    if (file) {
        std::vector<bench::BoardPosition> read;
        std::string                       error;
        if (!bench::ReadPositionFile(file, read, error)) {
            std::fprintf(stderr, "pentad-pattern-bench: %s\n", error.c_str());
            // Status 2 means the run could not be made; status 1 is kept for a signature that
            // differs.
            return 2;
        }
        for (const auto& g : read) {
            Position p;
            p.name        = g.name;
            int counts[3] = {0, 0, 0};
            // The text is read by cell number, without CellOf, so it has to follow the board's own
            // numbering.
            for (int cell = 0; cell < CELL_NB; ++cell) {
                const int s    = g.boardText[cell] == 'X' ? BLACK
                               : g.boardText[cell] == 'O' ? WHITE
                                                          : EMPTY;
                p.stones[cell] = s;
                ++counts[s];
            }
            p.toMove = SideToMove(counts[BLACK], counts[WHITE]);
            positions.push_back(p);
        }
    } else {
        positions = SuitePositions();
    }

    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    if (!table) {
        std::fprintf(stderr, "pentad-pattern-bench: no memory for the transposition table\n");
        return 2;
    }
    // One search object and one table serve all positions and this loop resets neither, so
    // whatever Search keeps in them carries over to the next position.
    PatternSearch  search{int(threads)};
    StopwatchClock clock;
    PatternLimits  limits;
    limits.maxDepth  = int(depth);
    uint64_t   total = 0;
    // Started after the table and the search are built, so their setup does not count towards the
    // speed; placing the stones and printing the lines do.
    const auto begin = std::chrono::steady_clock::now();
    for (const Position& p : positions) {
        PatternBoard board;
        PlaceStones(board, BOARD_SIZE, p.stones, p.toMove);
        const auto          t0 = std::chrono::steady_clock::now();
        const PatternResult r  = search.Search(board, *table, clock, limits);
        const double        ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        total += r.report.nodes;
        std::printf("%-16s depth %2d ev %6" PRId32 " move %d,%d nodes %10" PRIu64 " %8.1f ms\n",
            p.name.c_str(), r.report.depth, r.report.score, XOf(r.move), YOf(r.move),
            r.report.nodes, ms);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("signature %" PRIu64 "\nnodes/second %.0f\n", total,
        seconds > 0 ? double(total) / seconds : 0.0);
    // The sign is tested first because the cast would turn -1 into the largest uint64_t and report
    // a difference on every run without --expect.
    if (expect >= 0 && uint64_t(expect) != total) {
        std::printf("signature %" PRIu64 " differs from the expected %lld\n", total, expect);
        return 1;
    }
    return 0;
}
