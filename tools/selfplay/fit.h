#pragma once
// Logistic regression of game results on a linear value: the chance that the side to move wins
// is taken as sigmoid(value / K), and the parameters minimise the cross-entropy against the
// results plus an L2 pull toward prior values, by full-batch Adam; a held-out set picks the
// best step.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "selfplay/features.h"

namespace pentad::selfplay {

struct Sample {
    uint32_t begin;   // its first feature in the data set's list
    uint16_t count;   // its features
    int16_t  score;   // the search's, for the side to move
    float    result;  // 1 when the side to move won, 0 when it lost, 0.5 for a draw
    float    target;  // what the fit aims at: the result unless BlendTargets says otherwise
};

struct DataSet {
    std::vector<Feature> features;
    std::vector<Sample>  samples;

    // Adds a sample of the features appended since `begin`.
    void Close(size_t begin, float result, int16_t score = 0) {
        samples.push_back(
            Sample{uint32_t(begin), uint16_t(features.size() - begin), score, result, result});
    }
};

// Aims the fit between the result and the search's score: (1 - share) * result + share *
// sigmoid(score / k); a sample without a score (NO_SCORE: a match's game) aims at its result. The
// search saw deeper than the evaluation, and its score is far less noisy than the result of the
// games a few thousand nodes a move play.
void BlendTargets(DataSet& data, double share, double k);

// The mean cross-entropy of the results under sigmoid(value / k).
double MeanLoss(const DataSet& data, const std::vector<double>& parameters, double k, int threads);

// The x between `low` and `high` that minimises `loss`, by a golden-section search on log x
// (for losses that are smooth with one minimum).
double GoldenSectionOnLog(const std::function<double(double)>& loss, double low, double high);

// The k that minimises the mean loss with the parameters as they are (a search on log k).
double FitScale(const DataSet& data, const std::vector<double>& parameters, int threads);

struct FitSettings {
    double k            = 200;
    double regularise   = 1e-6;  // the L2 pull toward the prior, per parameter and unit squared
    double learningRate = 0.5;   // Adam's step, in the value's units
    int    maxSteps     = 600;
    int    checkEvery   = 10;  // steps between checks on the held-out set
    int    patience     = 8;   // checks without a better held-out loss before stopping
    int    threads      = 1;
};

struct FitProgress {
    int    step;
    double trainLoss;       // cross-entropy alone, before the step
    double validationLoss;  // at the check
};

using FitObserver = void (*)(const FitProgress& progress, void* context);

struct FitOutcome {
    int    bestStep       = 0;
    double validationLoss = 0;  // of the parameters returned
};

// A loss of the parameters, with its gradient by them when `gradient` is given.
using LossFunction =
    std::function<double(const std::vector<double>& parameters, std::vector<double>* gradient)>;

// Full-batch Adam on `train` with the L2 pull toward `prior` (settings.k unused), returning the
// parameters of the step whose `validation` loss was lowest.
FitOutcome Descend(const LossFunction& train,
    const LossFunction&                validation,
    const std::vector<double>&         prior,
    const FitSettings&                 settings,
    std::vector<double>&               parameters,
    FitObserver                        observer = nullptr,
    void*                              context  = nullptr);

// The mean over `items` of a loss that `work(first, last, g)` sums over the items of its range,
// adding the gradient by the parameters into `g` (null when none is asked for), with the mean
// gradient in `gradient` when given; the ranges run on up to `threads` threads.
template<typename Work>
double MeanOnThreads(
    size_t items, size_t parameterCount, int threads, std::vector<double>* gradient, Work work) {
    if (items == 0)
        return 0;
    threads = std::max(1, std::min<int>(threads, int(items / 1024) + 1));
    std::vector<double>              losses(size_t(threads), 0.0);
    std::vector<std::vector<double>> gradients(gradient ? size_t(threads) : 0);
    auto                             range = [&](size_t first, size_t last, int slot) {
        double* g = nullptr;
        if (gradient) {
            gradients[size_t(slot)].assign(parameterCount, 0.0);
            g = gradients[size_t(slot)].data();
        }
        losses[size_t(slot)] = work(first, last, g);
    };
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t)
        running.emplace_back(
            range, items * size_t(t) / size_t(threads), items * size_t(t + 1) / size_t(threads), t);
    range(size_t(0), items / size_t(threads), 0);
    for (auto& r : running)
        r.join();
    const double n = double(items);
    if (gradient) {
        gradient->assign(parameterCount, 0.0);
        for (const auto& part : gradients)
            for (size_t j = 0; j < part.size(); ++j)
                (*gradient)[j] += part[j] / n;
    }
    double loss = 0;
    for (double l : losses)
        loss += l;
    return loss / n;
}

// Fits `parameters` (starting from their values) on `train`, returning those of the step whose
// loss on `validation` was lowest.
FitOutcome Fit(const DataSet&  train,
    const DataSet&             validation,
    const std::vector<double>& prior,
    const FitSettings&         settings,
    std::vector<double>&       parameters,
    FitObserver                observer = nullptr,
    void*                      context  = nullptr);

}  // namespace pentad::selfplay
