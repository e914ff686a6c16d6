// The move-ordering fit: only quiet positions whose search move is a candidate become samples,
// and on moves drawn from known scores the fit finds their temperature and comes back near them.

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "pvs/node_moves.h"
#include "selfplay/ordering_fit.h"
#include "tools/random_stones.h"

namespace pentad::selfplay {
namespace {

std::vector<double> HandSetScores() {
    std::vector<double> p(ORDERING_PARAMETER_NB);
    OrderingToParameters(HandSetWeights(), p.data());
    return p;
}

// Random quiet positions of a 15 x 15 board, each with a move drawn from softmax(truth / t).
OrderingSet SyntheticMoves(int count, const std::vector<double>& truth, double t, unsigned seed) {
    std::mt19937                       random(seed);
    std::uniform_int_distribution<int> stones(2, 24);
    OrderingSet                        set;
    PatternBoard                       board;
    MoveList                           list;
    while (int(set.samples.size()) < count) {
        board.Reset(15, HandSetWeights());
        test::PutRandomStones(board, stones(random), random, 3, 11);
        GenerateMoves(board, list);
        if (list.kind != NodeMoves::ALL)
            continue;
        const Colour        us = board.ToMove(), them = Opponent(us);
        std::vector<double> weight(size_t(list.count));
        for (int i = 0; i < list.count; ++i)
            weight[size_t(i)] =
                std::exp((truth[size_t(ATTACK_BEGIN + board.Code(us, list.cells[i]))]
                             + truth[size_t(DEFEND_BEGIN + board.Code(them, list.cells[i]))])
                         / t);
        std::discrete_distribution<int> pick(weight.begin(), weight.end());
        EXPECT_TRUE(AppendOrderingSample(board, list.cells[pick(random)], set));
    }
    return set;
}

TEST(OrderingFit, TakesOnlyQuietPositionsWhoseMoveIsACandidate) {
    PatternBoard board;
    OrderingSet  set;
    board.Reset(15, HandSetWeights());
    board.Put(CellOf(7, 7));
    EXPECT_FALSE(AppendOrderingSample(board, CellOf(0, 0), set));  // far from the stones
    EXPECT_TRUE(AppendOrderingSample(board, CellOf(8, 8), set));
    // Black's open three: White's moves are the exact defences, not a quiet position.
    for (const int cell : {CellOf(0, 14), CellOf(8, 7), CellOf(14, 0), CellOf(9, 7)})
        board.Put(cell);
    EXPECT_FALSE(AppendOrderingSample(board, CellOf(10, 7), set));
    ASSERT_EQ(set.samples.size(), 1u);
    const OrderingSample& s = set.samples[0];
    EXPECT_EQ(s.begin, 0u);
    EXPECT_EQ(set.candidates.size(), size_t(s.count));
    EXPECT_LT(s.target, s.count);
}

TEST(OrderingFit, RecoversTheScoresBehindSyntheticMoves) {
    // The truth: the hand-set scores with the attack of every code worth 40 % more and the
    // defence 30 % less, at temperature 250.
    const std::vector<double> handSet = HandSetScores();
    std::vector<double>       truth   = handSet;
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        truth[size_t(ATTACK_BEGIN + code)] *= 1.4;
        truth[size_t(DEFEND_BEGIN + code)] *= 0.7;
    }
    constexpr double  t          = 250;
    const OrderingSet train      = SyntheticMoves(8000, truth, t, 1);
    const OrderingSet validation = SyntheticMoves(1000, truth, t, 2);
    EXPECT_NEAR(FitTemperature(train, truth, 2), t, 0.15 * t);

    FitSettings settings;
    settings.regularise            = 0;
    settings.learningRate          = 20;
    settings.maxSteps              = 300;
    settings.threads               = 2;
    std::vector<double> parameters = handSet;
    const double        before     = OrderingLoss(validation, handSet, t, 2);
    const double        best       = OrderingLoss(validation, truth, t, 2);
    const FitOutcome    outcome =
        Descend([&](const std::vector<double>& p,
                    std::vector<double>*       g) { return OrderingLoss(train, p, t, 2, g); },
            [&](const std::vector<double>& p, std::vector<double>*) {
                return OrderingLoss(validation, p, t, 2);
            },
            handSet, settings, parameters);
    EXPECT_GT(outcome.bestStep, 0);
    EXPECT_LT(outcome.validationLoss - best, 0.35 * (before - best))
        << "before " << before << ", fitted " << outcome.validationLoss << ", truth " << best;
}

TEST(OrderingFit, MeasuresThePlaceOfTheSearchMove) {
    // Three candidates scoring 10, 30 and 20 (attack plus defence), the search's move the last;
    // then two scoring 10 and 30, the move the first.
    OrderingSet set;
    set.candidates = {1 | 4u << 16, 2 | 5u << 16, 3 | 6u << 16, 1 | 4u << 16, 2 | 5u << 16};
    set.samples    = {{0, 3, 2}, {3, 2, 0}};
    std::vector<double> p(ORDERING_PARAMETER_NB, 0.0);
    p[ATTACK_BEGIN + 1] = 10, p[ATTACK_BEGIN + 2] = 20, p[DEFEND_BEGIN + 5] = 10;
    p[ATTACK_BEGIN + 3] = 15, p[DEFEND_BEGIN + 6] = 5;
    const OrderingQuality q = MeasureOrdering(set, p);
    EXPECT_DOUBLE_EQ(q.top1, 0.0);
    EXPECT_DOUBLE_EQ(q.top5, 1.0);
    EXPECT_DOUBLE_EQ(q.meanRank, (2 + 2) / 2.0);
    p[ATTACK_BEGIN + 3] = 25;  // the move's 30 ties the best: still second
    EXPECT_DOUBLE_EQ(MeasureOrdering(set, p).top1, 0.0);
    p[ATTACK_BEGIN + 3] = 26;
    EXPECT_DOUBLE_EQ(MeasureOrdering(set, p).top1, 0.5);
}

}  // namespace
}  // namespace pentad::selfplay
