// What the search tests share.

#include "search/search_setup.h"

#include <cstdlib>
#include <cstring>

#include "driver/engine_setup.h"
#include "search/node_search.h"
#include "support/test_position.h"

namespace pentad::test {

// Builds what the search tests start from: positions come from rows of text or another engine's
// board text, and PrepareSearch then readies an engine for a direct search call. Every engine
// prepared here points at one static table, so preparing a second engine wipes the first one's
// entries. Scores a test plants must be stored after PrepareSearch.
TranspositionTable& ClearedTable() {
    static TranspositionTable* table = TranspositionTable::Create();
    if (!table)
        std::abort();  // no test of the search can run without it
    table->Clear();
    return *table;
}

void PrepareSearch(Engine& e, ManualClock& clock) {
    e.Table          = &ClearedTable();
    clock.now        = 0;
    e.RunClockSource = &clock;
    e.Deadline       = FAR_DEADLINE;
    // Cells count from 0, so -1 matches no move.
    for (auto& killers : e.KillerMoves)
        killers[0] = killers[1] = -1;
    FillBudgetThresholds(e);
    e.Iteration       = 1;
    e.PreviousLine[0] = 0;
    e.SearchBudget    = 1000;
    e.DepthLimit      = 15;
    e.ExtensionDepth  = 0;
    e.SamplingCap     = 16;
    e.LeafNoise       = 0;
    e.RootSide        = BLACK;
}

std::unique_ptr<Engine> QuietPosition() {
    return EngineWithRows({
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "........o",
        ".......xx.o",
        "......o.xx",
        "........x.o",
        ".......o",
    });
}

std::unique_ptr<Engine> FourThenDoubleThree() {
    return EngineWithRows({
        "o..................o",
        "",
        "",
        "",
        "",
        "oxxx.............o",
        "",
        "",
        "",
        "",
        "..........x",
        "..........x",
        "...........xx",
        "",
        "",
        "",
        "...............o",
        "",
        "",
        "o..................o",
    });
}

// Takes only the board text from `from`; returns null if no engine starts.
std::unique_ptr<Engine> WithStone(const Engine& from, int cell, int colour) {
    auto e = StartedEngine();
    if (!e)
        return e;
    std::memcpy(e->BoardText, from.BoardText, CELL_NB);
    // Must precede PlaceBoardText, which sets up the stones from this text.
    e->BoardText[cell] = colour == BLACK ? 'X' : 'O';
    PlaceBoardText(*e);
    return e;
}

// Counts `cell` as `colour` without reading it, so the stone need not be placed yet.
bool MakesFive(const Engine& e, int cell, int colour) {
    const int steps[4][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
    const int x0 = cell % BOARD_SIZE, y0 = cell / BOARD_SIZE;
    for (const auto& s : steps) {
        int run = 1;
        // Both directions add to one run: stones at x 3, 4, 6 and 7 around cell x 5 give 1 + 2 + 2
        // = 5.
        for (int sign = -1; sign <= 1; sign += 2)
            for (int k = 1;; ++k) {
                const int x = x0 + sign * k * s[0], y = y0 + sign * k * s[1];
                // Bounds come first: x equal to BOARD_SIZE would otherwise read the next row's
                // first cell.
                if (x < 0 || x >= BOARD_SIZE || y < 0 || y >= BOARD_SIZE
                    || e.Board[y * BOARD_SIZE + x] != colour)
                    break;
                ++run;
            }
        if (run >= 5)
            return true;
    }
    return false;
}

}  // namespace pentad::test
