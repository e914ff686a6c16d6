// Iterative deepening: the schedule of budgets and depth limits, the sampling cap, deadlines
// between and within iterations, and repeatable results.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "search/iterative_deepening.h"
#include "search/node_search.h"
#include "search/search_setup.h"
#include "search/win_check.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// Both sides have an open four: whoever is to move wins at once, so every iteration is instant.
std::unique_ptr<Engine> EitherSideWins() {
    return test::EngineWithRows({"", "", "", "", ".xxxx", "", "", "", ".oooo"});
}

// A quiet middle game, White to move.
std::unique_ptr<Engine> MiddleGame() {
    return test::EngineWithRows({
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "........o",
        ".......xxo",
        "......oxxx",
        "........xo",
        ".......o",
    });
}

struct Iteration {
    int64_t budget;
    int32_t depth;
};

struct Recorder {
    std::vector<Iteration> iterations;
    ManualClock*           clock      = nullptr;
    size_t                 stopAfter  = 0;  // moves the clock past the deadline after this many
    int32_t                passAtNode = 0;  // or during the next iteration, after this many nodes

    static void Observe(Engine& e, void* context, int64_t budget, int32_t depth, int32_t) {
        auto* r = static_cast<Recorder*>(context);
        r->iterations.push_back({budget, depth});
        if (r->clock && r->iterations.size() == r->stopAfter)
            r->clock->now = e.Deadline;
    }
};

// Starts the deepening on e with a far deadline on the manual clock.
void Deepen(Engine& e, ManualClock& clock, Recorder& recorder) {
    e.Table          = &test::ClearedTable();
    e.RunClockSource = &clock;
    e.MatchTimeLeft  = 2'000'000'000;
    e.MoveTimeLimit  = 1'000'000;
    IterativeDeepening(e, &Recorder::Observe, &recorder);
}

TEST(IterativeDeepening, ScheduleDependsOnTheMoveNumber) {
    const std::vector<Iteration> early = {
        {1000, 15}, {5000, 17}, {25000, 19}, {125000, 21}, {625000, 23}, {1500000, 25}};
    for (const int32_t moveNumber : {9, 10}) {
        auto e = EitherSideWins();
        ASSERT_TRUE(e);
        e->MoveNumber = moveNumber;
        ManualClock clock;
        Recorder    recorder;
        Deepen(*e, clock, recorder);
        const size_t count = moveNumber <= 9 ? 6 : 5;
        ASSERT_EQ(recorder.iterations.size(), count) << moveNumber;
        for (size_t k = 0; k < count; ++k) {
            EXPECT_EQ(recorder.iterations[k].budget, early[k].budget) << k;
            EXPECT_EQ(recorder.iterations[k].depth, early[k].depth) << k;
        }
        // The side to move follows the move number's parity and wins on its own line.
        EXPECT_EQ(e->BestLine[1], moveNumber % 2 == 1 ? CellOf(0, 4) : CellOf(0, 8));
        EXPECT_EQ(e->PreviousLine[0], e->BestLine[0]);
        EXPECT_EQ(e->PreviousLine[1], e->BestLine[1]);
    }
}

// Past the schedule the earlier rules go on while the clock allows; a clock that never moves
// leaves it to the budget's 32 bits, whose range ends it after the tenth iteration.
TEST(IterativeDeepening, PastTheScheduleUntilTheBudgetWouldOverflow) {
    struct Case {
        int32_t                moveNumber;
        std::vector<Iteration> iterations;
    };

    const Case cases[] = {
        {9, {{1000, 15}, {5000, 17}, {25000, 19}, {125000, 21}, {625000, 23}, {1500000, 25},
                {7500000, 27}, {37500000, 29}, {187500000, 31}, {937500000, 33}}},
        {10, {{1000, 15}, {5000, 17}, {25000, 19}, {125000, 21}, {625000, 23}, {3125000, 25},
                 {15625000, 27}, {78125000, 29}, {390625000, 31}, {1953125000, 33}}},
    };
    for (const Case& c : cases) {
        auto e = EitherSideWins();
        ASSERT_TRUE(e);
        e->MoveNumber         = c.moveNumber;
        e->DeepenPastSchedule = 1;
        ManualClock clock;
        Recorder    recorder;
        Deepen(*e, clock, recorder);
        ASSERT_EQ(recorder.iterations.size(), c.iterations.size()) << c.moveNumber;
        for (size_t k = 0; k < c.iterations.size(); ++k) {
            EXPECT_EQ(recorder.iterations[k].budget, c.iterations[k].budget) << k;
            EXPECT_EQ(recorder.iterations[k].depth, c.iterations[k].depth) << k;
        }
        EXPECT_EQ(int32_t(c.iterations.size()), LAST_32_BIT_ITERATION);
        EXPECT_EQ(c.iterations.back().depth, LAST_32_BIT_DEPTH_LIMIT);
        EXPECT_EQ(e->BestLine[1], c.moveNumber % 2 == 1 ? CellOf(0, 4) : CellOf(0, 8));
    }
}

// Iterations whose times the observer sets: the next one starts only when the last one's time,
// grown as it grew from the one before, lets it end before the deadline.
struct TimedRecorder {
    ManualClock            clock;
    std::vector<int32_t>   durations;  // of iterations 1, 2, ...
    std::vector<int32_t>   predicted;  // PredictedIterationMs as each iteration ends
    std::vector<Iteration> iterations;
    size_t                 ran = 0;

    static void Observe(Engine& e, void* context, int64_t budget, int32_t depth, int32_t) {
        auto* r = static_cast<TimedRecorder*>(context);
        r->predicted.push_back(e.PredictedIterationMs);
        r->iterations.push_back({budget, depth});
        r->clock.now += r->durations[std::min(r->ran, r->durations.size() - 1)];
        ++r->ran;
    }
};

TEST(IterativeDeepening, NextIterationOnlyWhenItIsPredictedToEndInTime) {
    struct Case {
        std::vector<int32_t> durations;
        int32_t              deadline;
        size_t               iterations;
        std::vector<int32_t> predicted;
    };

    // Fixed schedule through iteration 5 (MoveNumber 10), then budgets 3,125,000 and on, five
    // times the last each, as through the schedule.
    const Case cases[] = {
        // After a time below 5 ms the growth is taken as 2.5; from 20 to 40 ms the time doubled,
        // so iteration 6 is predicted at 80 ms, from 70 ms on.
        {{0, 0, 10, 20, 40}, 150, 5, {-1, 3, 3, 25, 40}},
        {{0, 0, 10, 20, 40}, 151, 7, {-1, 3, 3, 25, 40, 80, 40}},
        // A tenfold growth counts as fivefold: 5000 ms after the 1000 ms of iteration 5.
        {{0, 0, 10, 100, 1000}, 6110, 5, {-1, 3, 3, 25, 500}},
        {{0, 0, 10, 100, 1000}, 6111, 10, {-1, 3, 3, 25, 500, 5000, 1000, 1000, 1000, 1000}},
        // An iteration is never predicted shorter than the last.
        {{0, 0, 100, 10}, 1000000, 10, {-1, 3, 3, 250, 10, 10, 10, 10, 10, 10}},
        // Times of 4 ms are all too short to measure a growth.
        {{0, 0, 2, 4, 4, 4}, 24, 6, {-1, 3, 3, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        auto e = EitherSideWins();
        ASSERT_TRUE(e);
        e->MoveNumber         = 10;
        e->DeepenPastSchedule = 1;
        TimedRecorder recorder;
        recorder.durations = c.durations;
        e->Table           = &test::ClearedTable();
        e->RunClockSource  = &recorder.clock;
        e->MoveLimitMs     = c.deadline;
        e->MoveMarginMs    = 0;
        e->MatchTimeLeft   = 2'000'000'000;
        // Each iteration is an instant win at the root, whatever its budget.
        IterativeDeepening(*e, &TimedRecorder::Observe, &recorder);
        EXPECT_EQ(e->Deadline, c.deadline);
        EXPECT_EQ(recorder.ran, c.iterations) << c.deadline;
        EXPECT_EQ(recorder.predicted, c.predicted) << c.deadline;
    }
}

// DEEPEN_IN_TIME always heeds the forecast, DEEPEN_TO_MOVE_LIMIT only when the game's share sets
// the deadline, DEEPEN_TO_DEADLINE never: unheeded, the iterations go on until the deadline has
// passed.
TEST(IterativeDeepening, TheModeDecidesWhenTheForecastIsHeeded) {
    struct Case {
        uint8_t mode;
        int32_t moveLimitMs, matchTimeLeft;
        size_t  iterations;
    };

    const int32_t divisor = ExpectedOwnMoves(4) + 1 - 4;  // 8 stones: 4 moves each
    // Under the per-move limit, unheeded, iterations end at 70, 110 and 150 ms; heeded, iteration
    // 6 is predicted at 80 ms from 70 and does not start.
    const Case cases[] = {
        {DEEPEN_IN_TIME, 150, 2'000'000'000, 5},
        {DEEPEN_IN_TIME, 1'000'000, 150 * divisor, 5},
        {DEEPEN_TO_MOVE_LIMIT, 150, 2'000'000'000, 7},
        {DEEPEN_TO_MOVE_LIMIT, 1'000'000, 150 * divisor, 5},
        {DEEPEN_TO_DEADLINE, 150, 2'000'000'000, 7},
        {DEEPEN_TO_DEADLINE, 1'000'000, 150 * divisor, 7},
    };
    for (const Case& c : cases) {
        auto e = EitherSideWins();
        ASSERT_TRUE(e);
        e->MoveNumber         = 10;
        e->DeepenPastSchedule = c.mode;
        TimedRecorder recorder;
        recorder.durations = {0, 0, 10, 20, 40};
        e->Table           = &test::ClearedTable();
        e->RunClockSource  = &recorder.clock;
        e->MoveLimitMs     = c.moveLimitMs;
        e->MoveMarginMs    = 0;
        e->MatchTimeLeft   = c.matchTimeLeft;
        IterativeDeepening(*e, &TimedRecorder::Observe, &recorder);
        EXPECT_EQ(e->Deadline, 150);
        EXPECT_EQ(recorder.ran, c.iterations) << int(c.mode) << " " << c.moveLimitMs;
    }
}

// White to move against Black's two open threes, far from White's stones: every defence loses at
// once, so every iteration is instant whatever its budget, and none proves a win.
std::unique_ptr<Engine> WhiteLosesToTwoThrees() {
    return test::EngineWithRows({
        "o",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        ".......xxx",
        "",
        ".............x",
        ".............x",
        ".............x",
        "",
        "",
        "..xooo",
        "",
        "",
        "o..................o",
    });
}

// The deepening past the schedule on instant iterations: the fixed schedule ends where it always
// did, the earlier rules with the last budget that fits 32 bits, and the planned deepening goes on
// while the plan allows: with a clock that never moves, to its deepest iteration; with iterations
// of 100 ms from the eleventh on under a per-move limit of 450 ms, until the limit is used up.
TEST(IterativeDeepening, ThePlannedDeepeningGoesOnPastTheLast32BitBudget) {
    struct Case {
        uint8_t              mode;
        int32_t              moveLimitMs;  // -1: none
        std::vector<int32_t> durations;
        int32_t              iterations;
    };

    // The planned deepening reads its clock before the observer: the time the observer adds
    // counts for the next iteration.
    std::vector<int32_t> tenInstantThenSlow(9, 0);
    tenInstantThenSlow.push_back(100);
    const Case cases[] = {
        {0, -1, {0}, 5},
        {DEEPEN_IN_TIME, -1, {0}, LAST_32_BIT_ITERATION},
        {DEEPEN_BY_PLAN, -1, {0}, DEEPEST_ITERATION},
        // Iteration 11 ends at 100 ms, 14 at 400 ms (400 + 0.32 * 100 < 450), 15 at 500 ms.
        {DEEPEN_BY_PLAN, 450, tenInstantThenSlow, 15},
    };
    for (const Case& c : cases) {
        auto e = WhiteLosesToTwoThrees();
        ASSERT_TRUE(e);
        ASSERT_EQ(e->MoveNumber, 14);
        e->DeepenPastSchedule = c.mode;
        TimedRecorder recorder;
        recorder.durations = c.durations;
        e->Table           = &test::ClearedTable();
        e->RunClockSource  = &recorder.clock;
        e->MoveTimeLimit   = 1'000'000;
        e->MoveLimitMs     = c.moveLimitMs;
        e->MoveMarginMs    = 0;
        e->MatchTimeLeft   = 2'000'000'000;
        IterativeDeepening(*e, &TimedRecorder::Observe, &recorder);
        const std::string mode = "mode " + std::to_string(c.mode);
        ASSERT_EQ(int32_t(recorder.iterations.size()), c.iterations) << mode;
        for (int32_t k = 0; k < c.iterations; ++k) {
            EXPECT_EQ(recorder.iterations[size_t(k)].budget, IterationBudget(14, k + 1)) << k;
            EXPECT_EQ(recorder.iterations[size_t(k)].depth, FIRST_DEPTH_LIMIT + 2 * k) << k;
        }
        EXPECT_EQ(e->RootDecided, 0) << mode;
        EXPECT_LE(e->RootScore, -WIN_CLAIM_SCORE) << mode;
        ASSERT_GE(e->BestLine[0], 1) << mode;
        EXPECT_EQ(e->Board[e->BestLine[1]], EMPTY) << mode;
    }
    // The deepest iteration's budget needs 64 bits, and its depth limit leaves room for both
    // threat re-searches below PLY_LIMIT.
    EXPECT_EQ(IterationBudget(12, DEEPEST_ITERATION), 476'837'158'203'125'000);
    EXPECT_EQ(IterationBudget(12, LAST_32_BIT_ITERATION), 1'953'125'000);
    EXPECT_EQ(DEEPEST_DEPTH_LIMIT, 57);
}

// A clock that passes the deadline once an iteration has analysed `perIteration` positions and
// is set back as the iteration ends, so every iteration of the progression runs, each cut short.
// It notes the deepest ply the analysis was asked for.
class NodeCountClock : public Clock {
public:
    NodeCountClock(const Engine& engine, uint64_t nodes) : e(engine), perIteration(nodes) { }

    int32_t Milliseconds() override {
        deepestPly = std::max(deepestPly, e.Request.Ply);
        return e.NodesAnalysed >= start + perIteration ? e.Deadline : 0;
    }

    static void Observe(Engine& e, void* context, int64_t budget, int32_t depth, int32_t) {
        auto* clock = static_cast<NodeCountClock*>(context);
        clock->depths.push_back(depth);
        clock->budgets.push_back(budget);
        clock->start = e.NodesAnalysed;
    }

    const Engine&        e;
    uint64_t             perIteration, start = 0;
    int32_t              deepestPly = 0;
    std::vector<int32_t> depths;
    std::vector<int64_t> budgets;
};

// The deepest iteration of the earlier rules, budget 1,953,125,000 and depth limit 33, on a real
// position: its lines run past the plies of the fixed schedule and stay within the per-ply arrays.
TEST(IterativeDeepening, DeepestIterationStaysWithinThePlyArrays) {
    auto e = MiddleGame();
    ASSERT_TRUE(e);
    e->DeepenPastSchedule = 1;
    NodeCountClock clock(*e, 3000);
    e->Table          = &test::ClearedTable();
    e->RunClockSource = &clock;
    e->MatchTimeLeft  = 2'000'000'000;
    e->MoveTimeLimit  = 1'000'000;
    IterativeDeepening(*e, &NodeCountClock::Observe, &clock);
    ASSERT_EQ(clock.depths.size(), size_t(LAST_32_BIT_ITERATION));
    EXPECT_EQ(clock.depths.back(), LAST_32_BIT_DEPTH_LIMIT);
    EXPECT_EQ(clock.budgets.back(), 1'953'125'000);
    EXPECT_GT(clock.deepestPly, 25);
    EXPECT_LT(clock.deepestPly, PLY_LIMIT);
    ASSERT_GE(e->BestLine[0], 1);
    EXPECT_LE(e->BestLine[0], LINE_RECORD_PLY + 1);
    EXPECT_EQ(e->Board[e->BestLine[1]], EMPTY);
}

TEST(IterativeDeepening, SamplingCapFromMoveTwelve) {
    for (const int32_t moveNumber : {11, 12}) {
        auto e = EitherSideWins();
        ASSERT_TRUE(e);
        e->MoveNumber = moveNumber;
        ManualClock clock;
        Recorder    recorder;
        Deepen(*e, clock, recorder);
        EXPECT_EQ(e->SamplingCap, moveNumber > 11 ? 24 : 16);
    }
}

TEST(IterativeDeepening, NoTimeStillRunsOneIteration) {
    auto e = MiddleGame();
    ASSERT_TRUE(e);
    ManualClock clock;
    Recorder    recorder;
    e->Table          = &test::ClearedTable();
    e->RunClockSource = &clock;
    e->MoveTimeLimit  = 0;  // deadline -500: passed before the search begins
    e->MatchTimeLeft  = 180000;
    IterativeDeepening(*e, &Recorder::Observe, &recorder);
    EXPECT_EQ(e->Deadline, -500);
    EXPECT_EQ(recorder.iterations.size(), 1u);
    ASSERT_GE(e->BestLine[0], 1);
    EXPECT_EQ(e->Board[e->BestLine[1]], EMPTY);
}

// A clock that passes the deadline once the deepening is in a given iteration and has analysed
// some positions there.
class IterationClock : public Clock {
public:
    IterationClock(const Engine& engine, int32_t iteration) : e(engine), at(iteration) { }

    int32_t Milliseconds() override {
        if (e.Iteration < at)
            return 0;
        if (start == 0)
            start = e.NodesAnalysed;
        return e.NodesAnalysed > start + 200 ? e.Deadline : 0;
    }

private:
    const Engine& e;
    int32_t       at;
    uint64_t      start = 0;
};

TEST(IterativeDeepening, DeadlineDuringAnIterationEndsTheDeepening) {
    auto e = MiddleGame();
    ASSERT_TRUE(e);
    IterationClock clock(*e, 3);
    Recorder       recorder;
    e->Table          = &test::ClearedTable();
    e->RunClockSource = &clock;
    e->MatchTimeLeft  = 2'000'000'000;
    e->MoveTimeLimit  = 1'000'000;
    IterativeDeepening(*e, &Recorder::Observe, &recorder);
    // Iteration 3 was cut short, its line stands, and no fourth iteration started.
    EXPECT_EQ(recorder.iterations.size(), 3u);
    ASSERT_GE(e->BestLine[0], 1);
    EXPECT_EQ(e->Board[e->BestLine[1]], EMPTY);
    EXPECT_EQ(e->PreviousLine[1], e->BestLine[1]);
}

// The clock stops iteration 3 while its first root move is still searched: that iteration has no
// score of its own, those before it have theirs, and the move is still the best of iteration 2,
// which iteration 3 searched first.
TEST(IterativeDeepening, IterationStoppedBeforeAnyRootMoveHasNoScore) {
    struct Seen {
        std::vector<bool>      unknown;
        std::vector<CellIndex> moves;

        static void Observe(Engine& e, void* context, int64_t, int32_t, int32_t) {
            auto* seen = static_cast<Seen*>(context);
            seen->unknown.push_back(e.RootScoreUnknown != 0);
            seen->moves.push_back(e.BestLine[1]);
        }
    } seen;

    auto e = MiddleGame();
    ASSERT_TRUE(e);
    IterationClock clock(*e, 3);
    e->Table          = &test::ClearedTable();
    e->RunClockSource = &clock;
    e->MatchTimeLeft  = 2'000'000'000;
    e->MoveTimeLimit  = 1'000'000;
    IterativeDeepening(*e, &Seen::Observe, &seen);
    ASSERT_EQ(seen.unknown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(seen.moves[2], seen.moves[1]);
    EXPECT_EQ(e->BestLine[1], seen.moves[1]);

    // A deadline already passed: the only iteration has no score either.
    auto late = MiddleGame();
    ASSERT_TRUE(late);
    ManualClock stopped;
    Seen        first;
    late->Table          = &test::ClearedTable();
    late->RunClockSource = &stopped;
    late->MoveTimeLimit  = 0;
    IterativeDeepening(*late, &Seen::Observe, &first);
    EXPECT_EQ(first.unknown, std::vector<bool>{true});
}

TEST(IterativeDeepening, SameSeedSameSearch) {
    uint64_t  nodes[2];
    CellIndex moves[2];
    for (int run = 0; run < 2; ++run) {
        auto e = MiddleGame();
        ASSERT_TRUE(e);
        e->LeafNoise = 1;
        ManualClock clock;
        Recorder    recorder;
        recorder.clock     = &clock;
        recorder.stopAfter = 2;
        Deepen(*e, clock, recorder);
        EXPECT_EQ(recorder.iterations.size(), 2u);
        nodes[run] = e->NodesAnalysed;
        moves[run] = e->BestLine[1];
    }
    EXPECT_GT(nodes[0], 1000u);  // a real search, not an early result
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(moves[0], moves[1]);
}

}  // namespace
}  // namespace pentad
