// The root search: early results, the order of the root moves within and across iterations, the
// opening rules' effect on the scores, deadlines, the fallback move, and a property test that a
// root search leaves the position exactly as it found it.

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "board/position_oracle.h"
#include "board/random.h"
#include "board/stones.h"
#include "search/node_search.h"
#include "search/root_search.h"
#include "search/search_setup.h"
#include "search/transposition_table.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// Makes the search of root move m return `score` at once: an exact entry for the position after
// it, from this iteration and depth.
void DictateScore(Engine& e, CellIndex m, int32_t side, int32_t score) {
    e.Table->Store(e.PositionKey ^ e.ZobristKeys[side * CELL_NB + m], e.DepthLimit, -1, -score,
        EXACT, e.Iteration);
}

// A root list as a later iteration finds it (no analysis runs): the cells in this order, each
// with its ordering score; `cap` of them are searched.
void SetRootList(Engine&          e,
    const std::vector<CellIndex>& cells,
    const std::vector<uint16_t>&  orderingScores,
    int                           cap) {
    e.Iteration   = 2;
    e.WinFlag     = 0;
    e.RootCount   = int32_t(cells.size());
    e.RootList[0] = int16_t(cap);
    for (size_t k = 0; k < cells.size(); ++k) {
        e.RootList[k + 1]        = cells[k];
        e.RootMoveScores[k + 1]  = LOSS_SCORE;
        e.MoveScore[0][cells[k]] = orderingScores[k];
    }
}

std::vector<CellIndex> EmptyCells(const Engine& e, int count) {
    std::vector<CellIndex> cells;
    for (int c = 0; c < CELL_NB && int(cells.size()) < count; ++c)
        if (e.Board[c] == EMPTY)
            cells.push_back(CellIndex(c));
    return cells;
}

std::vector<CellIndex> SearchOrder(const Engine& e) {
    return std::vector<CellIndex>(e.RootList + 1, e.RootList + 1 + e.RootList[0]);
}

TEST(RootSearch, ForcedBlockAndWinEndEveryIterationAtOnce) {
    ManualClock clock;
    // White has a four: Black's only candidate is its five point, searched in no iteration.
    auto block = test::EngineWithRows({"", "", "", "", "", "xoooo", "", "......x.x"});
    ASSERT_TRUE(block);
    test::PrepareSearch(*block, clock);
    for (int iteration = 1; iteration <= 2; ++iteration) {
        block->Iteration = iteration;
        SearchRoot(*block, BLACK);
        EXPECT_EQ(block->BestLine[0], 1);
        EXPECT_EQ(block->BestLine[1], CellOf(5, 5));
        EXPECT_EQ(block->NodesAnalysed, 1u);  // the root's own analysis in iteration 1
    }

    // Black has an open four: the win is played at once, in every iteration.
    auto win = test::EngineWithRows({"", "", "", "", "", ".xxxx", "", "......o.o.o"});
    ASSERT_TRUE(win);
    test::PrepareSearch(*win, clock);
    for (int iteration = 1; iteration <= 2; ++iteration) {
        win->Iteration = iteration;
        SearchRoot(*win, BLACK);
        EXPECT_EQ(win->BestLine[0], 1);
        EXPECT_EQ(win->BestLine[1], CellOf(0, 5));
        EXPECT_EQ(win->NodesAnalysed, 1u);
    }
}

TEST(RootSearch, RecordedScoresFirstThenOrderingScores) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    const auto cells = EmptyCells(*e, 8);
    SetRootList(*e, cells, {500, 900, 700, 100, 800, 300, 600, 900}, 8);
    e->RootMoveScores[4] = 10;
    e->RootMoveScores[6] = 300;
    e->RootMoveScores[1] = 200;
    for (const CellIndex m : cells)
        DictateScore(*e, m, BLACK, 0);
    SearchRoot(*e, BLACK);
    // Recorded scores 300, 200, 10; then ordering scores, the first of the two 900s first.
    const std::vector<CellIndex> expected = {
        cells[5], cells[0], cells[3], cells[1], cells[7], cells[4], cells[2], cells[6]};
    EXPECT_EQ(SearchOrder(*e), expected);
}

TEST(RootSearch, CapSearchesTheBestOfTheWholeList) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    const auto            cells = EmptyCells(*e, 40);
    std::vector<uint16_t> scores;
    for (int k = 0; k < 40; ++k)
        scores.push_back(uint16_t(1000 + (k * 17) % 40));  // a permutation of 1000..1039
    SetRootList(*e, cells, scores, 32);
    for (const CellIndex m : cells)
        DictateScore(*e, m, BLACK, -5);
    SearchRoot(*e, BLACK);
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(e->MoveScore[0][e->RootList[k]], 1040 - k) << k;
    for (int k = 33; k <= 40; ++k)
        EXPECT_LT(e->MoveScore[0][e->RootList[k]], 1008) << k;
}

TEST(RootSearch, MovesThatRaisedTheScoreLeadTheNextIteration) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    auto scoreOf = [](CellIndex m) { return int32_t(m * 37 % 101) - 50; };
    for (int c = 0; c < CELL_NB; ++c)
        if (e->Board[c] == EMPTY)
            DictateScore(*e, CellIndex(c), BLACK, scoreOf(CellIndex(c)));
    SearchRoot(*e, BLACK);  // iteration 1: the analysis gives the candidates
    ASSERT_GE(e->RootList[0], 4);

    // Iteration 1 searched by ordering score; the moves that raised the best score recorded it.
    std::vector<std::pair<int32_t, CellIndex>> raisers;
    int32_t                                    best = ROOT_START_SCORE;
    for (int k = 1; k <= e->RootList[0]; ++k) {
        const CellIndex m = e->RootList[k];
        if (k > 1) {
            EXPECT_GE(e->MoveScore[0][e->RootList[k - 1]], e->MoveScore[0][m]);
        }
        if (scoreOf(m) > best) {
            best = scoreOf(m);
            raisers.push_back({best, m});
            EXPECT_EQ(e->RootMoveScores[k], best);
        } else {
            EXPECT_EQ(e->RootMoveScores[k], LOSS_SCORE);
        }
    }
    EXPECT_EQ(e->RootScore, best);

    // Iteration 2: the raisers, last (highest) first, then the rest by ordering score.
    e->Iteration = 2;
    for (int c = 0; c < CELL_NB; ++c)
        if (e->Board[c] == EMPTY)
            DictateScore(*e, CellIndex(c), BLACK, scoreOf(CellIndex(c)));
    SearchRoot(*e, BLACK);
    const auto order = SearchOrder(*e);
    for (size_t k = 0; k < raisers.size(); ++k)
        EXPECT_EQ(order[k], raisers[raisers.size() - 1 - k].second) << k;
    for (size_t k = raisers.size() + 1; k < order.size(); ++k)
        EXPECT_GE(e->MoveScore[0][order[k - 1]], e->MoveScore[0][order[k]]) << k;
    EXPECT_EQ(e->BestLine[1], raisers.back().second);
    EXPECT_GE(raisers.size(), 2u) << "too few raisers to show the order";
}

TEST(RootSearch, SecondMoveBiasRaisesTheBar) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    e->MoveNumber    = 2;
    const auto cells = EmptyCells(*e, 4);
    SetRootList(*e, cells, {400, 300, 200, 100}, 4);
    e->OpeningBias[cells[0]] = 500;
    e->OpeningBias[cells[2]] = 100;
    e->OpeningBias[cells[3]] = 700;
    const int32_t scores[]   = {120, 600, 700, 20000};
    for (int k = 0; k < 4; ++k)
        DictateScore(*e, cells[k], BLACK, scores[k]);

    // 120 + 500 = 620 beats 600; 700 + 100 = 800; 20000 takes no bias.
    e->RootList[0] = 3;
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->RootScore, 800);
    EXPECT_EQ(e->BestLine[1], cells[2]);
    EXPECT_EQ(e->RootMoveScores[1], 120);
    EXPECT_EQ(e->RootMoveScores[2], LOSS_SCORE);
    EXPECT_EQ(e->RootMoveScores[3], 700);

    SetRootList(*e, cells, {400, 300, 200, 100}, 4);
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->RootScore, 20000);
    EXPECT_EQ(e->BestLine[1], cells[3]);
}

TEST(RootSearch, BookHitKeepsTheFirstMoveOfEveryIteration) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    test::PrepareSearch(*e, clock);
    e->BookHit       = 1;
    e->MoveNumber    = 5;
    const auto cells = EmptyCells(*e, 3);
    SetRootList(*e, cells, {300, 200, 100}, 3);
    for (int iteration = 2; iteration <= 3; ++iteration) {
        e->Iteration = iteration;
        DictateScore(*e, cells[0], BLACK, 10);
        DictateScore(*e, cells[1], BLACK, 5000);
        DictateScore(*e, cells[2], BLACK, 31000);
        SearchRoot(*e, BLACK);
        EXPECT_EQ(e->BestLine[1], cells[0]) << iteration;
        EXPECT_EQ(e->RootScore, SCORE_CAP) << iteration;
    }
}

// A clock that passes the deadline for good once a given cell has been played.
class StoneClock : public Clock {
public:
    StoneClock(const Engine& engine, CellIndex watched) : e(engine), cell(watched) { }

    int32_t Milliseconds() override {
        passed = passed || e.Board[cell] != EMPTY;
        return passed ? e.Deadline : 0;
    }

private:
    const Engine& e;
    CellIndex     cell;
    bool          passed = false;
};

TEST(RootSearch, DeadlineKeepsTheBestOfTheFinishedMoves) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    const auto  cells = EmptyCells(*e, 4);

    // The deadline passes during the third move: the better of the first two stands, the fourth
    // is never searched.
    test::PrepareSearch(*e, clock);
    SetRootList(*e, cells, {400, 300, 200, 100}, 4);
    DictateScore(*e, cells[0], BLACK, 50);
    DictateScore(*e, cells[1], BLACK, 80);
    DictateScore(*e, cells[3], BLACK, 9000);
    StoneClock third(*e, cells[2]);
    e->RunClockSource = &third;
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->BestLine[1], cells[1]);
    EXPECT_EQ(e->RootScore, 80);
    EXPECT_EQ(e->RootScoreUnknown, 0);  // two moves were searched to their end
    EXPECT_EQ(e->RootMoveScores[3], LOSS_SCORE);

    // During the first move: it still becomes the answer.
    test::PrepareSearch(*e, clock);
    SetRootList(*e, cells, {400, 300, 200, 100}, 4);
    DictateScore(*e, cells[1], BLACK, 80);
    StoneClock first(*e, cells[0]);
    e->RunClockSource = &first;
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->BestLine[1], cells[0]);
    EXPECT_GE(e->BestLine[0], 1);
    EXPECT_EQ(e->RootScore, LOSS_SCORE);
    // The bare alpha it kept is no result: the iteration says so, and the next one starts afresh.
    EXPECT_EQ(e->RootScoreUnknown, 1);
    e->RunClockSource = &clock;
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->RootScoreUnknown, 0);
    EXPECT_GT(e->RootScore, LOSS_SCORE);
}

// A clock that is in time for its first `reads` readings and past the deadline from then on.
class CountingClock : public Clock {
public:
    CountingClock(const Engine& engine, int inTimeReads) : e(engine), left(inTimeReads) { }

    int32_t Milliseconds() override { return left-- > 0 ? 0 : e.Deadline; }

private:
    const Engine& e;
    int           left;
};

TEST(RootSearch, ClockIsReadAgainBeforeTheNextMove) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    ManualClock clock;
    const auto  cells = EmptyCells(*e, 3);
    test::PrepareSearch(*e, clock);
    SetRootList(*e, cells, {300, 200, 100}, 3);
    e->RootMoveScores[1] = 40;  // recorded in an earlier iteration: searched first and second
    e->RootMoveScores[2] = 30;
    for (const CellIndex m : cells)
        DictateScore(*e, m, BLACK, 10);  // table hits: the node searches read no clock
    // The first move's score is judged in time; the deadline passes before the next one starts,
    // so the second move is never searched and keeps the score it had recorded.
    CountingClock counting(*e, 1);
    e->RunClockSource = &counting;
    SearchRoot(*e, BLACK);
    EXPECT_EQ(e->BestLine[1], cells[0]);
    EXPECT_EQ(e->RootScore, 10);
    EXPECT_EQ(e->RootScoreUnknown, 0);
    EXPECT_EQ(e->RootMoveScores[1], 10);
    EXPECT_EQ(e->RootList[2], cells[1]);
    EXPECT_EQ(e->RootMoveScores[2], 30);
}

TEST(RootSearch, FallbackIsAnEmptyCellOfTheHighestOwnScore) {
    auto e = test::QuietPosition();
    ASSERT_TRUE(e);
    e->ScannedCells[0] = 2;
    e->ScannedCells[1] = CellOf(3, 4);
    EXPECT_EQ(RootFallbackMove(*e, BLACK), CellOf(3, 4));

    e->ScannedCells[0] = 0;
    for (const int32_t side : {BLACK, WHITE}) {
        const uint16_t* scores = side == BLACK ? e->CellScoreBlack : e->CellScoreWhite;
        const CellIndex m      = RootFallbackMove(*e, side);
        ASSERT_GE(m, 0);
        EXPECT_EQ(e->Board[m], EMPTY);
        for (int c = 0; c < CELL_NB; ++c)
            if (e->Board[c] == EMPTY) {
                EXPECT_LE(scores[c], scores[m]) << c;
                if (c < m) {
                    EXPECT_LT(scores[c], scores[m]) << "a lower cell ties " << c;
                }
            }
    }

    // A board without an empty cell has no move to offer.
    for (auto& stone : e->Board)
        if (stone == EMPTY)
            stone = BLACK;
    EXPECT_EQ(RootFallbackMove(*e, WHITE), -1);
}

TEST(RootSearch, RandomPositionsComeBackUnchanged) {
    std::mt19937 random(20261213);
    ManualClock  clock;
    for (int round = 0; round < 10; ++round) {
        auto e = test::StartedEngine(round + 1);
        ASSERT_TRUE(e);
        // Stones in turn around the centre, none completing a five.
        const int stones = 4 + int(random() % 60);
        int       placed = 0;
        while (placed < stones) {
            const int colour = placed % 2 == 0 ? BLACK : WHITE;
            const int x = 3 + int(random() % 14), y = 3 + int(random() % 14);
            const int cell = CellOf(x, y);
            if (e->Board[cell] != EMPTY)
                continue;
            e->Board[cell]  = colour;
            const bool five = test::MakesFive(*e, cell, colour);
            e->Board[cell]  = EMPTY;
            if (five)
                continue;
            PlaceStone(*e, CellIndex(cell), colour);
            ++placed;
        }
        e->MoveNumber      = stones + 1;
        const int32_t side = stones % 2 == 0 ? BLACK : WHITE;
        test::PrepareSearch(*e, clock);
        e->LeafNoise = 1;

        const test::PositionSnapshot before(*e);
        SearchRoot(*e, side);
        EXPECT_EQ(test::CompareSnapshots(before, test::PositionSnapshot(*e), true), "")
            << "round " << round;
        ASSERT_GE(e->BestLine[0], 1);
        ASSERT_GE(e->BestLine[1], 0);
        EXPECT_EQ(e->Board[e->BestLine[1]], EMPTY) << "round " << round;
        EXPECT_EQ(e->ExtensionDepth, 0);
        EXPECT_EQ(e->DepthLimit, 15);
    }
}

}  // namespace
}  // namespace pentad
