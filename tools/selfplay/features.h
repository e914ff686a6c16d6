#pragma once
// The evaluation as a linear function of its tables, for fitting them: a position's features are
// how often each table entry enters its value. Evaluate reads, for the side to move, own[code]
// of every empty cell in its own colour's codes, minus other[code] of every empty cell in the
// other colour's, plus threatMix[its level][the other's]; a feature is one table entry with its
// signed count, and the value is the sum of entry times count, clamped as Evaluate clamps it.
//
// On request the features also hold a value per line shape, which Evaluate does not read: to see
// whether a linear fit explains more with it. For the side to move, lineOwn[shape] of every empty
// cell's line codes in its own colour's view (four directions), minus lineOther[shape] of the
// other colour's line codes in that colour's own view.

#include <cstdint>
#include <vector>

#include "board/types.h"
#include "pvs/eval_weights.h"
#include "pvs/pattern_board.h"

namespace pentad::selfplay {

// The fitted tables side by side as one parameter vector: own, other, then threatMix by rows.
constexpr int OWN_BEGIN        = 0;
constexpr int OTHER_BEGIN      = OWN_BEGIN + CELL_CODE_NB;
constexpr int THREAT_MIX_BEGIN = OTHER_BEGIN + CELL_CODE_NB;
constexpr int PARAMETER_NB     = THREAT_MIX_BEGIN + THREAT_LEVEL_NB * THREAT_LEVEL_NB;

// A line code and its reversal are one shape: of the 3^8 codes, the 3^4 palindromes are their own
// reversal.
constexpr int LINE_SHAPE_NB = (CODE_NB + 81) / 2;

// The line shapes' parameters follow the tables': lineOwn, then lineOther.
constexpr int LINE_OWN_BEGIN          = PARAMETER_NB;
constexpr int LINE_OTHER_BEGIN        = LINE_OWN_BEGIN + LINE_SHAPE_NB;
constexpr int PARAMETER_WITH_LINES_NB = LINE_OTHER_BEGIN + LINE_SHAPE_NB;

// A feature: the parameter's index in the low 16 bits, its signed count (int16) in the high ones.
using Feature = uint32_t;

constexpr Feature MakeFeature(int parameter, int count) {
    return uint32_t(parameter) | uint32_t(uint16_t(int16_t(count))) << 16;
}

constexpr int ParameterOf(Feature f) { return int(f & 0xFFFF); }

constexpr int CountOf(Feature f) { return int16_t(uint16_t(f >> 16)); }

static_assert(PARAMETER_WITH_LINES_NB <= 0x10000, "a feature holds its parameter in 16 bits");

// The line code read from the other end: digit i and digit 7 - i change places.
int ReversedLineCode(int lineCode);

// The shape of a line code (0 to LINE_SHAPE_NB - 1), and the smaller of the shape's two codes.
int LineShapeOf(int lineCode);
int LineCodeOfShape(int shape);

// Appends the features of the board's position for its side to move, each parameter once; with
// `withLineShapes` the line shapes' too.
void AppendFeatures(
    const PatternBoard& board, std::vector<Feature>& features, bool withLineShapes = false);

// The tables as parameters, and back (rounded and held within int16).
void WeightsToParameters(const EvalWeights& weights, double* parameters);
void ParametersToWeights(const double* parameters, EvalWeights& weights);

// The value the features give with the parameters, clamped as Evaluate clamps it; unclamped
// through `raw` when given.
double FeatureValue(
    const Feature* features, int count, const double* parameters, double* raw = nullptr);

}  // namespace pentad::selfplay
