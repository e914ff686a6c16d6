// The set-up of a move's search that the pipe engine and the web board share: an engine used for
// a whole search before comes out as a fresh one would, with the position, limits and clock given.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "board/random.h"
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

}  // namespace
}  // namespace pentad
