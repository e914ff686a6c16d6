#pragma once
// The evaluation as a linear function of its tables, for fitting them: a position's features are
// how often each table entry enters its value. Evaluate reads, for the side to move, own[code]
// of every empty cell in its own colour's codes, minus other[code] of every empty cell in the
// other colour's, plus threatMix[its level][the other's]; a feature is one table entry with its
// signed count, and the value is the sum of entry times count, clamped as Evaluate clamps it.

#include <cstdint>
#include <vector>

#include "pvs/eval_weights.h"
#include "pvs/pattern_board.h"

namespace pentad::selfplay {

// The fitted tables side by side as one parameter vector: own, other, then threatMix by rows.
constexpr int OWN_BEGIN        = 0;
constexpr int OTHER_BEGIN      = OWN_BEGIN + CELL_CODE_NB;
constexpr int THREAT_MIX_BEGIN = OTHER_BEGIN + CELL_CODE_NB;
constexpr int PARAMETER_NB     = THREAT_MIX_BEGIN + THREAT_LEVEL_NB * THREAT_LEVEL_NB;

// A feature: the parameter's index in the low 16 bits, its signed count (int16) in the high ones.
using Feature = uint32_t;

constexpr Feature MakeFeature(int parameter, int count) {
    return uint32_t(parameter) | uint32_t(uint16_t(int16_t(count))) << 16;
}

constexpr int ParameterOf(Feature f) { return int(f & 0xFFFF); }

constexpr int CountOf(Feature f) { return int16_t(uint16_t(f >> 16)); }

// Appends the features of the board's position for its side to move, each parameter once.
void AppendFeatures(const PatternBoard& board, std::vector<Feature>& features);

// The tables as parameters, and back (rounded and held within int16).
void WeightsToParameters(const EvalWeights& weights, double* parameters);
void ParametersToWeights(const double* parameters, EvalWeights& weights);

// The value the features give with the parameters, clamped as Evaluate clamps it; unclamped
// through `raw` when given.
double FeatureValue(
    const Feature* features, int count, const double* parameters, double* raw = nullptr);

}  // namespace pentad::selfplay
