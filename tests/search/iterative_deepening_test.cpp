// Iterative deepening: the schedule of budgets and depth limits, the sampling cap, deadlines
// between and within iterations, and repeatable results.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "search/iterative_deepening.h"
#include "search/search_setup.h"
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
    int32_t budget, depth;
};

struct Recorder {
    std::vector<Iteration> iterations;
    ManualClock*           clock      = nullptr;
    size_t                 stopAfter  = 0;  // moves the clock past the deadline after this many
    int32_t                passAtNode = 0;  // or during the next iteration, after this many nodes

    static void Observe(Engine& e, void* context, int32_t budget, int32_t depth, int32_t) {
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

        static void Observe(Engine& e, void* context, int32_t, int32_t, int32_t) {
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
