// Start-up of an engine and loading of a position.

#include "driver/engine_setup.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "board/random.h"
#include "board/stones.h"
#include "book/book.h"
#include "driver/parameters.h"
#include "patterns/pattern_tables.h"
#include "patterns/startup_tables.h"

namespace pentad {

// Missing pattern tables end the start before any other step has run. The closing resets describe
// an empty game: MoveList[0] holds the stone count and MoveNumber is one more.
bool StartEngine(Engine& e) {
    if (!LoadPatternTables(e, EmbeddedPatternBlocks()))
        return false;
    LoadBook(e, EmbeddedBook(), EmbeddedBookSize());
    InitEngineTables(e);
    InstallParameters(e);
    e.BookHit     = 0;
    e.MoveList[0] = 0;
    e.MoveNumber  = 1;
    return true;
}

// Counts on from the MoveList[0] and MoveNumber that StartEngine reset, so it runs once after each
// start.
void PlaceBoardText(Engine& e) {
    int blacks = 0, whites = 0;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const char ch = e.BoardText[cell];
        // A stone outside a smaller board is not part of the position.
        if ((ch != 'X' && ch != 'O') || e.Board[cell] == OFF_BOARD)
            continue;
        const bool black = ch == 'X';
        PlaceStone(e, CellIndex(cell), black ? BLACK : WHITE);
        // Black's i-th stone is entry 2i - 1, White's entry 2i; a malformed board with more than
        // 200 stones of one colour still places them all but records only what fits.
        const int entry = black ? 2 * ++blacks - 1 : 2 * ++whites;
        // X on cells 3 and 9 with O on cell 5 fills entries 1, 3 and 2, leaving MoveList[0] at 3
        // and MoveNumber at 4.
        if (entry <= CELL_NB)
            e.MoveList[entry] = CellIndex(cell);
        ++e.MoveList[0];
        ++e.MoveNumber;
    }
}

void DrawBoardText(char* boardText, const char* const* rows, size_t rowCount) {
    for (int cell = 0; cell < CELL_NB; ++cell)
        boardText[cell] = '-';
    // The zero that ends a row stops the inner loop, so a short row is not read past its end.
    for (size_t y = 0; y < rowCount && y < size_t(BOARD_SIZE); ++y)
        for (int x = 0; x < BOARD_SIZE && rows[y][x]; ++x) {
            const char ch                = rows[y][x];
            boardText[CellOf(x, int(y))] = ch == 'x' || ch == 'X' ? 'X'
                                         : ch == 'o' || ch == 'O' ? 'O'
                                                                  : '-';
        }
}

void ExchangeColours(char* boardText) {
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (boardText[cell] == 'X')
            boardText[cell] = 'O';
        else if (boardText[cell] == 'O')
            boardText[cell] = 'X';
    }
}

Colour PlaceStoneList(Engine& e, const char* stones) {
    int x, y, used, count = 0;
    // %n gives the characters consumed, leading blanks included, and is not counted in the result:
    // "7,7 8,8" advances by 3, then by 4.
    while (std::sscanf(stones, " %d,%d%n", &x, &y, &used) == 2) {
        // The range tests come first because they guard the Board lookup; the lookup then stops at
        // a repeated point.
        if (x < 0 || x >= BOARD_SIZE || y < 0 || y >= BOARD_SIZE || e.Board[CellOf(x, y)] != EMPTY)
            break;
        PlaceStone(e, CellOf(x, y), count++ % 2 == 0 ? BLACK : WHITE);
        stones += used;
    }
    return count % 2 == 0 ? BLACK : WHITE;
}

void SetUpSearch(Engine& e, const SearchSetup& setup) {
    // The old state is gone from here on, so setup and its boardText must lie outside e.
    std::destroy_at(&e);
    std::construct_at(&e);
    // Nothing draws from the generator before the seed.
    SetRandomSeed(e, setup.seed);
    e.BoardSize = setup.boardSize;
    // Only the text is copied; ChooseMove places the stones after StartEngine has built the tables
    // for BoardSize.
    std::copy(setup.boardText, setup.boardText + CELL_NB, e.BoardText);
    e.MoveLimitMs        = setup.limits.moveLimitMs;
    e.MoveMarginMs       = setup.limits.moveMarginMs;
    e.MatchTimeLeft      = setup.limits.matchTimeLeft;
    // With a null table ChooseMove can still draw the first move on an empty board, but otherwise
    // returns without searching.
    e.Table              = setup.table;
    e.RunClockSource     = setup.clock;
    e.Threads            = setup.threads;
    e.Threats            = setup.threats;
    e.DeepenPastSchedule = setup.deepening;
    e.DeepWidthStep      = setup.deepWidthStep;
}

}  // namespace pentad
