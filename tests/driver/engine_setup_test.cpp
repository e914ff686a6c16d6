// The set-up of a move's search that the pipe engine and the web board share: an engine used for
// a whole search before comes out as a fresh one would, with the position, limits and clock given.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "board/random.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

TEST(EngineSetup, AUsedEngineIsSetUpAsAFreshOne) {
    const char* rows[] = {"", "", "", "", "", "", "", "", "", "---------xo", "----------x"};
    char        boardText[CELL_NB];
    DrawBoardText(boardText, rows, std::size(rows));
    std::unique_ptr<TranspositionTable> table(
        TranspositionTable::Create(TranspositionTable::MIN_INDEX_BITS));
    StopwatchClock clock;
    SearchSetup    setup;
    setup.boardSize     = 17;
    setup.boardText     = boardText;
    setup.seed          = 1234;
    setup.limits        = {250, 20, 9000};
    setup.clock         = &clock;
    setup.table         = table.get();
    setup.deepening     = 0;
    setup.deepWidthStep = 2;

    // What a search leaves behind in the fields the set-up does not name.
    auto used = std::make_unique<Engine>();
    SetRandomSeed(*used, 99);
    NextRandom(*used);
    used->MoveNumber    = 40;
    used->BookHit       = 1;
    used->MoveTimeLimit = 5;
    std::fill(std::begin(used->BoardText), std::end(used->BoardText), 'O');
    SetUpSearch(*used, setup);

    auto fresh = std::make_unique<Engine>();
    SetRandomSeed(*fresh, setup.seed);
    EXPECT_EQ(used->MoveTimeLimit, fresh->MoveTimeLimit);
    for (int draw = 0; draw < 4; ++draw)
        EXPECT_EQ(NextRandom(*used), NextRandom(*fresh)) << "draw " << draw;
    EXPECT_TRUE(std::equal(boardText, boardText + CELL_NB, used->BoardText));
    EXPECT_EQ(used->BoardSize, 17);
    EXPECT_EQ(used->MoveLimitMs, 250);
    EXPECT_EQ(used->MoveMarginMs, 20);
    EXPECT_EQ(used->MatchTimeLeft, 9000);
    EXPECT_EQ(used->RunClockSource, &clock);
    EXPECT_EQ(used->Table, table.get());
    EXPECT_EQ(used->Threads, nullptr);
    EXPECT_EQ(used->DeepenPastSchedule, 0);
    EXPECT_EQ(used->DeepWidthStep, 2);
}

// Stones in game order stop at the first that cannot be placed: a stone is never put on another or
// off the board.
TEST(EngineSetup, AStoneListStopsAtTheFirstStoneThatCannotBePlaced) {
    const struct {
        const char* stones;
        int         placed;
    } cases[] = {
        {"", 0},                 // none
        {"9,9 10,10 9,10", 3},   // all
        {" 9,9  10,10 ", 2},     // any blanks around
        {"9,9 9,9 10,10", 1},    // on a stone
        {"9,9 20,3 10,10", 1},   // off the board
        {"9,9 -1,3", 1},         // off the board
        {"9,9 x 10,10", 1},      // not a stone
        {"9,9 10,10 15,15", 2},  // off a board of 15
    };

    for (const auto& c : cases) {
        auto e       = std::make_unique<Engine>();
        e->BoardSize = 15;
        SetRandomSeed(*e, 1);
        ASSERT_TRUE(StartEngine(*e));
        const Colour toMove = PlaceStoneList(*e, c.stones);
        int          black = 0, white = 0;
        for (int cell = 0; cell < CELL_NB; ++cell) {
            black += e->Board[cell] == BLACK;
            white += e->Board[cell] == WHITE;
        }
        EXPECT_EQ(black, (c.placed + 1) / 2) << c.stones;
        EXPECT_EQ(white, c.placed / 2) << c.stones;
        EXPECT_EQ(toMove, c.placed % 2 == 0 ? BLACK : WHITE) << c.stones;
        if (c.placed >= 1) {
            EXPECT_EQ(e->Board[CellOf(9, 9)], BLACK) << c.stones;
        }
    }
}

}  // namespace
}  // namespace pentad
