// The time plan of the pipe engine: the target and hard limit of every move of a game at the
// tournament controls, when an iteration starts, and the win check that ends the deepening.

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/search_setup.h"
#include "search/time_plan.h"
#include "search/win_check.h"
#include "support/test_position.h"

namespace pentad {
namespace {

constexpr int32_t NO_GAME_LIMIT = std::numeric_limits<int32_t>::max();

// A whole game of 80 own moves at each control, each move spending its hard limit (the worst
// case, every search unsettled) or its target: no hard limit passes the per-move limit less its
// margin, none takes more than a fifth of the time left (so every later move keeps four fifths),
// and the targets never fall to nothing while time is left.
TEST(TimePlan, NoMoveOfAGamePassesItsLimitsOrStarvesTheMovesLeft) {
    struct Control {
        const char* name;
        int32_t     moveLimitMs;  // timeout_turn less the margin
        int32_t     gameMs;
    };

    const Control controls[] = {
        {"5 s / 120 s", 4500, 120000},
        {"30 s / 180 s", 29500, 180000},
        {"300 s / 1000 s", 299500, 1000000},
        {"30 s / 100 s", 29500, 100000},
        {"500 ms, no game limit", 450, NO_GAME_LIMIT},
        {"time_left small", 29500, 900},
        {"timeout_turn 0", -20, 180000},
    };
    for (const Control& c : controls) {
        for (const bool spendHard : {true, false}) {
            int64_t left = c.gameMs;
            for (int32_t moves = 0; moves < 80; ++moves) {
                const int32_t     shown = int32_t(std::min<int64_t>(left, NO_GAME_LIMIT));
                const TimePlan    plan  = PlanMoveTime(c.moveLimitMs, shown, moves);
                const std::string at = std::string(c.name) + ", move " + std::to_string(moves + 1);
                EXPECT_LE(plan.hardMs, c.moveLimitMs) << at;
                EXPECT_LE(plan.targetMs, plan.hardMs) << at;
                if (c.gameMs != NO_GAME_LIMIT) {
                    EXPECT_LE(plan.hardMs, std::max<int64_t>(left / 5, plan.targetMs)) << at;
                    EXPECT_LE(plan.targetMs, left / PLAN_MIN_HORIZON) << at;
                    if (c.moveLimitMs > 0 && left >= 10 * PLAN_OWN_MOVES) {
                        EXPECT_GE(
                            plan.targetMs, std::min<int64_t>(c.moveLimitMs, left / PLAN_OWN_MOVES))
                            << at;
                    }
                } else {
                    EXPECT_EQ(plan.targetMs, c.moveLimitMs) << at;
                    EXPECT_TRUE(plan.moveLimitBinds) << at;
                }
                const int32_t spent = std::max(spendHard ? plan.hardMs : plan.targetMs, 0);
                left -= spent;
                ASSERT_GE(left, 0) << at;
            }
            if (c.gameMs != NO_GAME_LIMIT && c.moveLimitMs > 0) {
                EXPECT_GT(left, 0) << c.name;
            }
        }
    }
}

// An iteration starts only while some of the target is unused and it is expected to end before
// the limit in force; under the per-move limit it starts while it may end in time at all.
TEST(TimePlan, IterationsStartWhileTheTargetAndTheLimitInForceAllow) {
    const TimePlan gameShare{1000, 4000, false};
    const TimePlan perMove{4500, 4500, true};

    struct Case {
        const TimePlan* plan;
        int32_t         nowMs;
        int64_t         predictedMs;
        bool            unsettled, starts;
    };

    const Case cases[] = {
        {&gameShare, 100, 1000, false, true},   // ends at 950 by the median: within the target
        {&gameShare, 100, 1200, false, false},  // 1120: past the target, and settled
        {&gameShare, 100, 1200, true, true},    // unsettled: the hard limit is in force
        {&gameShare, 900, 3600, true, true},    // 3960 < 4000
        {&gameShare, 900, 3700, true, false},   // 4045: past the hard limit
        {&gameShare, 1000, 1, true, false},     // the target is used up
        {&perMove, 3000, 4600, false, true},    // 3000 + 0.32 * 4600 < 4500: may end in time
        {&perMove, 3000, 4700, false, false},   // almost surely cut
        {&perMove, 4500, 0, false, false},      // the limit has passed
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsIteration(*c.plan, c.nowMs, c.predictedMs, c.unsettled), c.starts)
            << c.nowMs << " + " << c.predictedMs << (c.unsettled ? " unsettled" : "");
}

// Black wins by force within a few plies: the first iteration finds it, the check holds it
// against every defence, and the deepening ends with it.
TEST(PlannedDeepening, ACheckedWinEndsTheDeepeningAtOnce) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    e->Table              = &test::ClearedTable();
    e->RunClockSource     = &clock;
    e->DeepenPastSchedule = DEEPEN_BY_PLAN;
    e->MoveLimitMs        = 30000;
    e->MatchTimeLeft      = 180000;
    IterativeDeepening(*e);
    EXPECT_EQ(e->Iteration, 1);
    EXPECT_EQ(e->RootDecided, 0);
    EXPECT_EQ(e->WinCheck, WIN_CHECKED);
    EXPECT_GE(e->RootScore, WIN_CLAIM_SCORE);
}

// Black's four at 4,5 forces the block at 5,5, after which Black's double three at 10,12 wins:
// the check holds that win, and the last analysis it made (Black's, which saw the win) is not
// left for the next iteration's root to read as its own.
TEST(WinCheck, HoldsAWinAndLeavesTheRootItsOwnAnalysis) {
    auto e = test::FourThenDoubleThree();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    EXPECT_TRUE(CheckWin(*e, BLACK, CellOf(4, 5)));
    EXPECT_EQ(e->WinCheck, WIN_CHECKED);
    EXPECT_EQ(e->WinFlag, 0);
    EXPECT_EQ(e->ProofDefender, 0);
    EXPECT_EQ(e->Iteration, 1);
}

// In a quiet middle game a win claimed for a move in the corner is refuted with the move's own
// score; a check the clock stops proves nothing.
TEST(WinCheck, RefutesAClaimForAQuietMoveAndAStoppedCheckProvesNothing) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    const CellIndex quiet = CellOf(19, 19);
    EXPECT_FALSE(CheckWin(*e, BLACK, quiet));
    EXPECT_EQ(e->WinCheck, WIN_REFUTED);
    EXPECT_LT(e->WinCheckScore, WIN_CLAIM_SCORE);

    clock.now = e->Deadline;
    EXPECT_FALSE(CheckWin(*e, BLACK, quiet));
    EXPECT_EQ(e->WinCheck, WIN_UNCHECKED);
}

}  // namespace
}  // namespace pentad
