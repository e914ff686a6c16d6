// The fit: the scale of a known value comes back, tables behind synthetic results are recovered,
// and the held-out set stops the fit at its best step.

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "pvs/pattern_board.h"
#include "selfplay/fit.h"
#include "tools/random_stones.h"

namespace pentad::selfplay {
namespace {

double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// Random positions of a 15 x 15 board whose results come from `truth` at scale k: soft results
// (the chance itself), so that the truth is the loss's minimum.
DataSet SyntheticPositions(int count, const std::vector<double>& truth, double k, unsigned seed) {
    std::mt19937                       random(seed);
    std::uniform_int_distribution<int> stones(2, 30);
    DataSet                            data;
    PatternBoard                       board;
    for (int i = 0; i < count; ++i) {
        board.Reset(15, HandSetWeights());
        test::PutRandomStones(board, stones(random), random, 3, 11);
        const size_t begin = data.features.size();
        AppendFeatures(board, data.features);
        const double value = FeatureValue(
            data.features.data() + begin, int(data.features.size() - begin), truth.data());
        data.Close(begin, float(Sigmoid(value / k)));
    }
    return data;
}

std::vector<double> HandSetParameters() {
    std::vector<double> p(PARAMETER_NB);
    WeightsToParameters(HandSetWeights(), p.data());
    return p;
}

TEST(EvaluationFit, FindsTheScaleOfKnownValues) {
    const std::vector<double> handSet = HandSetParameters();
    const DataSet             data    = SyntheticPositions(400, handSet, 300, 1);
    EXPECT_NEAR(FitScale(data, handSet, 2), 300, 3);
}

TEST(EvaluationFit, RecoversTheTablesBehindSyntheticResults) {
    // The truth: the hand-set tables with the threat mix changed by level. The fit starts from
    // the hand-set tables with, besides, the entries most positions read moved off by 15 to 30.
    std::vector<double> truth = HandSetParameters();
    for (int j = 0; j < THREAT_LEVEL_NB * THREAT_LEVEL_NB; ++j)
        truth[size_t(THREAT_MIX_BEGIN + j)] +=
            30 * (j % THREAT_LEVEL_NB) - 20 * (j / THREAT_LEVEL_NB);
    constexpr double k          = 400;
    const DataSet    train      = SyntheticPositions(1500, truth, k, 2);
    const DataSet    validation = SyntheticPositions(300, truth, k, 3);
    std::vector<int> uses(PARAMETER_NB, 0);
    for (const Sample& s : train.samples)
        for (int j = 0; j < s.count; ++j)
            ++uses[size_t(ParameterOf(train.features[s.begin + size_t(j)]))];
    std::vector<double> start = HandSetParameters();
    std::vector<size_t> moved;
    for (size_t j = 0; j < size_t(THREAT_MIX_BEGIN); ++j)
        if (2 * uses[j] >= int(train.samples.size()) && moved.size() < 12) {
            start[j] += (moved.size() % 2 == 0 ? 15.0 : -30.0);
            moved.push_back(j);
        }
    ASSERT_EQ(moved.size(), 12u);

    std::vector<double> parameters = start;
    FitSettings         settings;
    settings.k               = k;
    settings.regularise      = 0;
    settings.learningRate    = 2;
    settings.maxSteps        = 400;
    settings.threads         = 2;
    const double     before  = MeanLoss(validation, start, k, 2);
    const FitOutcome outcome = Fit(train, validation, start, settings, parameters);
    const double     best    = MeanLoss(validation, truth, k, 2);
    EXPECT_LT(outcome.validationLoss, before);
    EXPECT_NEAR(outcome.validationLoss, MeanLoss(validation, parameters, k, 2), 1e-12);
    // Most of the gap to the truth's loss is closed on positions the fit never saw.
    EXPECT_LT(outcome.validationLoss - best, 0.1 * (before - best))
        << "before " << before << ", fitted " << outcome.validationLoss << ", truth " << best;

    // The entries moved come back near their true values (as a whole: cells' counts go
    // together, so that one entry may stand in for a part of another; the threat mix, read by
    // few positions whose chances lie near 0 or 1, moves too slowly to be checked so); the
    // entries no position reads stay where they started.
    double startGap = 0, fittedGap = 0;
    for (const size_t j : moved) {
        startGap += std::abs(start[j] - truth[j]);
        fittedGap += std::abs(parameters[j] - truth[j]);
    }
    EXPECT_LT(fittedGap, 0.3 * startGap) << moved.size() << " entries";
    for (size_t j = 0; j < size_t(PARAMETER_NB); ++j)
        if (uses[j] == 0) {
            EXPECT_EQ(parameters[j], start[j]) << "parameter " << j;
        }
}

TEST(EvaluationFit, StopsAtTheBestHeldOutStep) {
    // Results that the features cannot explain: every step past the start only fits noise, and
    // the parameters returned are the start's.
    const std::vector<double> handSet = HandSetParameters();
    DataSet                   train   = SyntheticPositions(200, handSet, 200, 4);
    DataSet                   held    = SyntheticPositions(200, handSet, 200, 5);
    std::mt19937              random(6);
    for (Sample& s : train.samples)
        s.target = float(random() % 2);
    FitSettings settings;
    settings.k                     = 200;
    settings.maxSteps              = 50;
    settings.checkEvery            = 5;
    settings.patience              = 3;
    std::vector<double> parameters = handSet;
    const FitOutcome    outcome    = Fit(train, held, handSet, settings, parameters);
    EXPECT_EQ(outcome.bestStep, 0);
    EXPECT_EQ(parameters, handSet);
}

}  // namespace
}  // namespace pentad::selfplay
