// The node search: window returns, table hits, win and loss scores, leaf values, the budget split,
// the nominal depth, threat re-searches, the ordering bonuses, deadlines and the ply bound.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/analyse.h"
#include "board/random.h"
#include "board/stones.h"
#include "search/node_search.h"
#include "search/search_setup.h"
#include "search/transposition_table.h"
#include "support/test_position.h"

namespace pentad {
namespace {

constexpr int32_t FULL_ALPHA = LOSS_SCORE;
constexpr int32_t FULL_BETA  = WIN_SCORE;

// Black (to play) can make a four at (10, 9): o x x x . -> the five point is (11, 9).
std::unique_ptr<Engine> BlackCanMakeAFour() {
    return test::EngineWithRows({
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "........o",
        "......o.x",
        "......oxxx",
        "........o.o",
        ".......x",
    });
}

CellIndex Cell(int x, int y) { return CellOf(x, y); }

struct NodeCall {
    Engine&  e;
    int16_t  line[LINE_LENGTH] = {};
    uint16_t counters[3]       = {0, 0, 0};
    uint16_t wide[3]           = {0, 0, 0};
    uint8_t  fourReport        = 7;

    explicit NodeCall(Engine& engine) : e(engine) { }

    // Searches the node entered by `cell`, with the line holding the moves of the plies above.
    int32_t Run(
        CellIndex cell, int32_t side, int32_t ply, int32_t alpha, int32_t beta, int32_t budget) {
        line[0]       = int16_t(std::min(ply, LINE_LENGTH - 1));
        line[line[0]] = cell;
        return SearchNode(
            e, cell, side, ply, alpha, beta, budget, line, counters, &fourReport, wide);
    }
};

// The deepest depth limit among the stored entries, 0 when none is stored.
int StoredDepthLimit(const TranspositionTable& table) {
    int deepest = 0;
    for (int32_t i = 0; i < table.EntryCount; ++i)
        deepest = std::max<int>(deepest, table.Read(i).Depth);
    return deepest;
}

TEST(NodeSearch, WindowWithAlphaAtBetaReturnsAlpha) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    const uint64_t key = e->PositionKey;
    NodeCall       call(*e);
    EXPECT_EQ(call.Run(Cell(12, 12), WHITE, 1, 40, 40, 1000), 40);
    EXPECT_EQ(call.Run(Cell(12, 12), WHITE, 1, 41, 40, 1000), 41);
    EXPECT_EQ(e->NodesAnalysed, 0u);
    EXPECT_EQ(e->PositionKey, key);
    EXPECT_EQ(e->Board[Cell(12, 12)], EMPTY);
}

TEST(NodeSearch, TableEntriesEndANodeOnlyFromThisIterationAndDepth) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;

    struct Case {
        int32_t iteration, depth, bound, value, alpha, beta;
        bool    hit;
    };

    const Case cases[] = {
        {1, 15, EXACT, 123, -50, 50, true},
        {1, 17, EXACT, 123, -50, 50, true},
        {1, 13, EXACT, 123, -50, 50, false},
        {0, 15, EXACT, 123, -50, 50, false},
        {1, 15, LOWER_BOUND, 123, -50, 50, true},
        {1, 15, LOWER_BOUND, 40, -50, 50, false},
        {1, 15, UPPER_BOUND, -60, -50, 50, true},
        {1, 15, UPPER_BOUND, -40, -50, 50, false},
        {257, 15, EXACT, 123, -50, 50, true},  // the table keeps the iteration's low 8 bits
        // A later iteration's entry, as helper threads leave them, is a deeper search; a win
        // check's tag is no iteration's.
        {2, 17, EXACT, 123, -50, 50, true},
        {3, 19, UPPER_BOUND, -60, -50, 50, true},
        {1 + 128, 15, EXACT, 123, -50, 50, false},
        {2 + 128, 17, EXACT, 123, -50, 50, false},
    };
    const CellIndex cell = Cell(11, 11);
    test::PrepareSearch(*e, clock);
    for (const auto& c : cases) {
        // Each case's entry is the only one: a store keeps a later iteration's entry.
        e->Table->Clear();
        e->Table->Store(KeyAfter(*e, cell, BLACK), c.depth, -1, c.value, c.bound, c.iteration);
        const uint64_t before = e->NodesAnalysed;
        NodeCall       call(*e);
        const int32_t  score = call.Run(cell, WHITE, 2, c.alpha, c.beta, 100);
        if (c.hit) {
            EXPECT_EQ(score, c.value) << c.iteration << " " << c.depth << " " << c.bound;
            EXPECT_EQ(e->NodesAnalysed, before) << "a hit must not analyse";
        } else {
            EXPECT_GT(e->NodesAnalysed, before) << c.iteration << " " << c.depth << " " << c.bound;
        }
        EXPECT_EQ(e->Board[cell], EMPTY);
    }
}

TEST(NodeSearch, ProvenWinAndNoCandidate) {
    // Black to move has an open four: the node is won at once and the five point is recorded.
    auto win = test::EngineWithRows({"", "", "", "", "", ".....xxxx", "", "...o..o..o"});
    ASSERT_TRUE(win);
    ManualClock clock;
    test::PrepareSearch(*win, clock);
    NodeCall call(*win);
    EXPECT_EQ(call.Run(Cell(19, 19), BLACK, 3, FULL_ALPHA, FULL_BETA, 1000), WIN_SCORE - 3);
    EXPECT_EQ(call.line[4], Cell(4, 5));  // the lower of the two five points
    EXPECT_EQ(call.line[0], 3);           // the length is left alone

    // White's move makes a second open three far from the first; Black has no four to answer
    // with and no cell stops both: no candidate, the node is lost.
    auto lost = test::EngineWithRows({
        "..........x",
        "",
        "",
        "....ooo",
        "",
        "...................x",
        "",
        "",
        "",
        "",
        "x",
        "",
        "............oo",
        "",
        "",
        "",
        "",
        ".................x",
        "",
        ".....x",
    });
    ASSERT_TRUE(lost);
    test::PrepareSearch(*lost, clock);
    NodeCall loss(*lost);
    EXPECT_EQ(loss.Run(Cell(14, 12), BLACK, 1, FULL_ALPHA, FULL_BETA, 1000), 1 - WIN_SCORE);
    EXPECT_EQ(lost->Board[Cell(14, 12)], EMPTY);
}

TEST(NodeSearch, SampledLeafCarriesTheSpentFourPenalty) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;

    // Two fours of the engine (Black) on the path: minus twice the penalty when Black is to move
    // at the leaf, plus twice when White is; the sum is clamped inside +-30000.
    struct Case {
        int32_t side, penalty, noise;
    };

    const Case cases[] = {
        {BLACK, 305, 0}, {WHITE, 305, 0}, {BLACK, 20000, 0}, {WHITE, 20000, 0}, {BLACK, 305, 1}};
    for (const auto& c : cases) {
        test::PrepareSearch(*e, clock);
        e->SpentFourPenalty = c.penalty;
        e->LeafNoise        = uint8_t(c.noise);
        SetRandomSeed(*e, 99);
        NodeCall call(*e);
        call.counters[BLACK] = 2;
        const int32_t score  = call.Run(Cell(10, 12), c.side, 3, FULL_ALPHA, FULL_BETA, 9);
        ASSERT_TRUE(e->SamplingMode);
        int32_t expected = e->NodeValue + (c.side == BLACK ? -2 : 2) * c.penalty;
        if (c.noise)
            expected += 100 - int32_t(((99u * 1103515245u + 12345u) >> 16) % 201);
        expected = std::clamp(expected, -LEAF_VALUE_LIMIT, LEAF_VALUE_LIMIT);
        EXPECT_EQ(score, expected) << c.side << " " << c.penalty << " " << c.noise;
    }
}

TEST(NodeSearch, FoursOnThePathReachTheLeaf) {
    auto e = BlackCanMakeAFour();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    e->SpentFourPenalty = 305;
    // With the deadline passed every node searches one child only: a single path to one leaf.
    clock.now = e->Deadline;
    NodeCall      call(*e);
    const int32_t score = call.Run(Cell(10, 9), WHITE, 1, FULL_ALPHA, FULL_BETA, 27);
    EXPECT_EQ(call.fourReport, 1);  // White had to block the four
    ASSERT_TRUE(e->SamplingMode) << "the path should end in a sampled leaf";

    // Replay the path and count the moves after which Black had a five point to complete.
    const int leafPly = call.line[0];
    int       fours   = 0;
    for (int ply = 1; ply <= leafPly; ++ply) {
        const int mover = ply % 2 == 1 ? BLACK : WHITE;
        PlaceStone(*e, call.line[ply], mover);
        bool four = false;
        for (int c = 0; c < CELL_NB && !four; ++c) {
            if (e->Board[c] != EMPTY)
                continue;
            e->Board[c] = mover;
            four        = test::MakesFive(*e, c, mover);
            e->Board[c] = EMPTY;
        }
        fours += four && mover == BLACK;
    }
    for (int ply = leafPly; ply >= 1; --ply)
        RemoveStone(*e, call.line[ply]);
    EXPECT_GE(fours, 1);
    const int32_t leafSide = leafPly % 2 == 1 ? WHITE : BLACK;
    const int32_t leafValue =
        e->NodeValue + (leafSide == BLACK ? -fours : fours) * e->SpentFourPenalty;
    EXPECT_EQ(score, leafPly % 2 == 1 ? leafValue : -leafValue);
}

TEST(NodeSearch, BudgetSplitByClassAndForcedDefence) {
    auto e        = std::make_unique<Engine>();
    e->BudgetBase = 3;
    FillBudgetThresholds(*e);
    EXPECT_EQ(e->BudgetThresholds[0], 30);
    EXPECT_EQ(e->BudgetThresholds[11], 5314410);

    struct Case {
        int32_t budget, n, forced, forcedCount, childBudget;
    };

    const Case cases[] = {
        {100, 10, 0, 1, 25},            // class 2: width 4
        {100, 10, 1, 1, 25},            // min(4, 1 + 9 / 2) = 4
        {100, 2, 0, 1, 50},             // never wider than the candidates
        {1000, 3, 1, 1, 500},           // min(5, 3, 1 + 2 / 2) = 2
        {1000, 1, 1, 1, 1000},          // a single forced reply keeps the budget
        {29, 10, 0, 1, 9},              // class 0: width 3
        {30, 10, 0, 1, 7},              // class 1: width 4
        {5314409, 10, 0, 1, 759201},    // class 11: width 7
        {5314410, 10, 0, 1, 664301},    // past the twelve classes: one wider, width 8
        {47829690, 10, 0, 1, 4782969},  // two classes further: width 10
        {1000, 4, 1, 9, 250},           // a count above n narrows nothing
    };
    for (const auto& c : cases) {
        e->ForcedFlag  = uint8_t(c.forced);
        e->ForcedCount = c.forcedCount;
        EXPECT_EQ(ChildBudget(*e, c.budget, c.n), c.childBudget) << c.budget << " / " << c.n;
    }
}

TEST(NodeSearch, NominalDepthStopsAllButLostAlphaAndFours) {
    ManualClock clock;

    struct Case {
        bool    four;
        int32_t ply, alpha;
        bool    expanded;
    };

    // Depth limit 4: at ply 3 only a node facing a four or with alpha below 4 - 31999 is
    // expanded; at ply 4 the four no longer helps.
    const Case cases[] = {
        {false, 3, 0, false},
        {false, 3, -31995, false},
        {false, 3, -31996, true},
        {true, 3, 0, true},
        {true, 4, 0, false},
        {true, 4, -31996, true},
        {false, 2, 0, true},
    };
    for (const auto& c : cases) {
        auto e = c.four ? BlackCanMakeAFour() : test::QuietPosition();
        ASSERT_TRUE(e);
        test::PrepareSearch(*e, clock);
        e->DepthLimit = 4;
        // The four: Black plays it into the node and White must block.
        const CellIndex cell   = c.four ? Cell(10, 9) : Cell(10, 12);
        const int32_t   side   = c.four ? WHITE : BLACK;
        const uint64_t  before = e->NodesAnalysed;
        NodeCall        call(*e);
        const int32_t   score = call.Run(cell, side, c.ply, c.alpha, FULL_BETA, 100);
        if (c.expanded) {
            EXPECT_GT(e->NodesAnalysed, before + 1) << c.four << " " << c.ply << " " << c.alpha;
        } else {
            EXPECT_EQ(e->NodesAnalysed, before + 1) << c.four << " " << c.ply << " " << c.alpha;
            EXPECT_EQ(score, c.alpha);
        }
    }
}

TEST(NodeSearch, ThreatReSearchesNestTwiceAtMost) {
    auto e = BlackCanMakeAFour();
    ASSERT_TRUE(e);
    ManualClock clock;
    // Entered with n extensions already nested, the deepest stored depth limit is 15 + 2 per
    // further re-search, never beyond two in all; the limit and the count are restored.
    const int deepest[] = {19, 17, 15};
    for (int nested = 0; nested <= 2; ++nested) {
        test::PrepareSearch(*e, clock);
        e->ExtensionDepth = nested;
        e->DepthLimit     = 15 + 2 * nested;
        NodeCall call(*e);
        call.Run(Cell(3, 3), BLACK, 2, FULL_ALPHA, FULL_BETA, 3000);
        EXPECT_EQ(StoredDepthLimit(*e->Table), deepest[nested] + 2 * nested) << nested;
        EXPECT_EQ(e->ExtensionDepth, nested);
        EXPECT_EQ(e->DepthLimit, 15 + 2 * nested);
    }
}

TEST(NodeSearch, PassedDeadlineStoresNothingAndSearchesOneChild) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    clock.now = e->Deadline;
    NodeCall call(*e);
    call.Run(Cell(10, 12), BLACK, 2, FULL_ALPHA, FULL_BETA, 1000);
    EXPECT_EQ(StoredDepthLimit(*e->Table), 0);
    // One child per node: a single path (a four's probe and re-search may visit a node twice).
    EXPECT_LE(e->NodesAnalysed, uint64_t(2 * call.line[0]));

    // In time, the same node is stored.
    test::PrepareSearch(*e, clock);
    NodeCall inTime(*e);
    inTime.Run(Cell(10, 12), BLACK, 2, FULL_ALPHA, FULL_BETA, 1000);
    TTEntry found;
    EXPECT_NE(e->Table->Probe(KeyAfter(*e, Cell(10, 12), WHITE), found), -1);
}

// The first child a node searches, seen through the single path a passed deadline leaves.
CellIndex FirstChoice(Engine& e, ManualClock& clock, CellIndex cell, int32_t side, int32_t ply) {
    clock.now = e.Deadline;
    NodeCall call(e);
    call.Run(cell, side, ply, FULL_ALPHA, FULL_BETA, 1000);
    clock.now = 0;
    return call.line[ply + 1];
}

TEST(NodeSearch, TableMoveKillerAndPreviousLineComeFirst) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock     clock;
    const CellIndex cell = Cell(10, 12);
    const int32_t   ply  = 2;

    // The node's candidates and ordering scores, straight from the analysis.
    test::PrepareSearch(*e, clock);
    PlaceStone(*e, cell, WHITE);
    int16_t  candidates[CANDIDATE_CAPACITY] = {};
    uint16_t counters[3]                    = {0, 0, 0};
    e->Request                              = {BLACK, 1000, ply, candidates, counters, 0};
    AnalyseBlack(*e);
    RemoveStone(*e, cell);
    const int n = std::min<int>(candidates[0], e->Request.MaxMoves);
    ASSERT_GE(n, 3);
    std::vector<std::pair<int, CellIndex>>
        ranked;  // (-score, cell): best first, lower cell on ties
    for (int i = 1; i <= candidates[0]; ++i)
        ranked.push_back({-int(e->MoveScore[ply][candidates[i]]), candidates[i]});
    std::sort(ranked.begin(), ranked.end());
    const CellIndex natural = ranked[0].second, second = ranked[1].second, third = ranked[2].second;
    ASSERT_GT(-ranked[2].first + 2000, -ranked[0].first) << "the bonuses cannot reorder here";

    test::PrepareSearch(*e, clock);
    EXPECT_EQ(FirstChoice(*e, clock, cell, BLACK, ply), natural);

    // The move of an entry from an earlier iteration orders first, though the entry cannot end
    // the node.
    test::PrepareSearch(*e, clock);
    e->Iteration = 2;
    e->Table->Store(KeyAfter(*e, cell, WHITE), 15, second, 0, EXACT, 1);
    EXPECT_EQ(FirstChoice(*e, clock, cell, BLACK, ply), second);

    // The previous iteration's line, followed so far, gives its next move the same bonus.
    test::PrepareSearch(*e, clock);
    e->FollowsPreviousLine[ply] = 1;
    const int16_t previous[]    = {4, Cell(0, 0), cell, third, Cell(1, 1)};
    std::memcpy(e->PreviousLine, previous, sizeof previous);
    EXPECT_EQ(FirstChoice(*e, clock, cell, BLACK, ply), third);
    EXPECT_EQ(e->FollowsPreviousLine[ply + 1], 1);

    // The first killer gets 1000, the second nothing.
    if (-ranked[1].first + 1000 > -ranked[0].first) {
        test::PrepareSearch(*e, clock);
        e->KillerMoves[ply][0] = second;
        EXPECT_EQ(FirstChoice(*e, clock, cell, BLACK, ply), second);
    }
    test::PrepareSearch(*e, clock);
    e->KillerMoves[ply][1] = second;
    EXPECT_EQ(FirstChoice(*e, clock, cell, BLACK, ply), natural);
    EXPECT_EQ(e->KillerMoves[ply + 1][0], -1);  // the children's killers start empty
}

TEST(NodeSearch, NodesBeyondThePlyBoundAreNotExpanded) {
    auto e = BlackCanMakeAFour();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    const uint64_t key = e->PositionKey;
    NodeCall       call(*e);
    EXPECT_EQ(
        call.Run(Cell(10, 9), WHITE, PLY_LIMIT, FULL_ALPHA, FULL_BETA, 1000), UNDECIDED_SCORE);
    EXPECT_EQ(e->NodesAnalysed, 0u);

    // Entered a few plies short of the bound with a budget that would carry it much deeper, the
    // loss-level windows keep expanding until the bound ends every branch.
    for (int ply = PLY_LIMIT - 6; ply < PLY_LIMIT; ++ply) {
        test::PrepareSearch(*e, clock);
        NodeCall deep(*e);
        deep.Run(Cell(10, 9), WHITE, ply, FULL_ALPHA, FULL_BETA, 1'000'000);
        EXPECT_EQ(e->PositionKey, key);
        EXPECT_EQ(e->Board[Cell(10, 9)], EMPTY);
    }
}

}  // namespace
}  // namespace pentad
