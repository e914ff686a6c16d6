// The threat checks around the root search: a proven win is played at once with its score, and
// the move chosen never leaves the opponent a proven win while another move does not.

#include <gtest/gtest.h>
#include <memory>

#include "board/stones.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/root_threats.h"
#include "search/search_setup.h"
#include "support/test_position.h"

namespace pentad::test {
namespace {

// Black's twos cross at 5,5: the stone there makes two open threes, a win in five plies.
std::unique_ptr<Engine> DoubleThree() {
    auto e = EngineWithRows({"", "", "", ".....x", ".....x", "...xx.", "", "", "", "", "", "", "",
        "", "", "", "", "", "", "o..o..o..o"});
    e->MoveNumber = e->MoveList[0] + 1;
    return e;
}

// Deepens with the threat checks and a deadline that has already passed: the search itself
// decides nothing, so what the checks do shows.
void DeepenWithThreats(Engine& e, RootThreats& threats, ManualClock& clock) {
    e.Table              = &ClearedTable();
    e.RunClockSource     = &clock;
    e.MoveLimitMs        = 0;
    e.MoveMarginMs       = 0;
    e.MatchTimeLeft      = 2'000'000'000;
    e.DeepenPastSchedule = 0;
    e.Threats            = &threats;
    IterativeDeepening(e);
    e.Threats = nullptr;
}

TEST(RootThreats, AProvenWinIsPlayedAtOnceWithItsScore) {
    auto        e       = DoubleThree();
    auto        threats = std::make_unique<RootThreats>();
    ManualClock clock;
    DeepenWithThreats(*e, *threats, clock);
    EXPECT_EQ(e->RootDecided, ROOT_DECIDED_THREAT_WIN);
    EXPECT_EQ(e->BestLine[1], CellOf(5, 5));
    EXPECT_EQ(e->RootScore, WIN_SCORE - 5);
    EXPECT_EQ(e->BestLine[0], 5);
}

TEST(RootThreats, TheOpponentsWinByFoursNarrowsTheRootToTheMovesThatStopIt) {
    // Black's open three on row 5, White to move: Black's next stone would make an open four.
    auto e = EngineWithRows({"", "", "", "", "", "..xxx..", "", "", "", "", "", "", "", "", "", "",
        "", "", "", "o....o"});
    e->MoveNumber       = e->MoveList[0] + 1;
    auto        threats = std::make_unique<RootThreats>();
    ManualClock clock;
    DeepenWithThreats(*e, *threats, clock);
    EXPECT_EQ(threats->Report().opponent.status, ThreatStatus::WIN);
    EXPECT_EQ(threats->Report().opponentMode, ThreatMode::FOURS);
    EXPECT_GT(threats->Report().keptMoves, 0);
    const CellIndex move = e->BestLine[1];
    ASSERT_EQ(e->Board[move], EMPTY);
    PlaceStone(*e, move, WHITE);
    ThreatLimits limits;
    limits.nodes = 10'000'000;
    limits.depth = 6;
    EXPECT_NE(threats->solver.Solve(*e, BLACK, ThreatMode::FOURS_AND_THREES, limits).status,
        ThreatStatus::WIN)
        << "White played " << XOf(move) << "," << YOf(move);
}

}  // namespace
}  // namespace pentad::test
