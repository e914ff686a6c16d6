// The evaluation's features.

#include "selfplay/features.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "board/geometry.h"
#include "pvs/evaluate.h"

namespace pentad::selfplay {

namespace {

// Two inverse tables: shapeOf takes a line code to its shape, and codeOf takes a shape back to the
// smaller of its codes. Both directions of a line thus share one parameter.
struct LineShapes {
    std::array<int16_t, CODE_NB>       shapeOf;
    std::array<int16_t, LINE_SHAPE_NB> codeOf;
};

// The tables are built on the first call and only read afterwards; the language makes the
// initialisation of a local static safe across threads.
const LineShapes& Shapes() {
    static const LineShapes shapes = [] {
        LineShapes s{};
        int        next = 0;
        for (int code = 0; code < CODE_NB; ++code) {
            // Codes are visited upwards, so a smaller reversal already has its shape and is
            // copied. If DigitWeight runs from 1 to 2187 in powers of three, code 1 opens shape 1,
            // and its reversal 2187 later takes shape 1 too.
            const int reversed = ReversedLineCode(code);
            if (reversed < code) {
                s.shapeOf[size_t(code)] = s.shapeOf[size_t(reversed)];
                continue;
            }
            // Reached by the smaller code of a pair and by palindromes, which equal their
            // reversal.
            s.codeOf[size_t(next)]  = int16_t(code);
            s.shapeOf[size_t(code)] = int16_t(next++);
        }
        return s;
    }();
    return shapes;
}

// Goes by the board's own size, not BOARD_SIZE, so cells outside a smaller board never become
// features. The fixed row order also fixes the order in which features are appended.
template<typename Visit>
void ForEachEmptyCell(const PatternBoard& board, Visit visit) {
    for (int y = 0; y < board.Size(); ++y)
        for (int x = 0; x < board.Size(); ++x)
            if (const int cell = CellOf(x, y); board.IsEmpty(cell))
                visit(cell);
}

// Adds colour c's line shapes over the empty cells as features of `begin` + shape with `sign`.
void AppendLineShapes(
    const PatternBoard& board, Colour c, int begin, int sign, std::vector<Feature>& features) {
    const LineShapes& shapes               = Shapes();
    int16_t           count[LINE_SHAPE_NB] = {};
    int16_t           seen[LINE_SHAPE_NB];
    int               seenCount = 0;
    ForEachEmptyCell(board, [&](int cell) {
        for (int d = 0; d < DIRECTION_NB; ++d) {
            const int shape = shapes.shapeOf[board.LineCodeOf(c, cell, d)];
            if (count[shape]++ == 0)
                seen[seenCount++] = int16_t(shape);
        }
    });
    // Reading back only the shapes seen gives one feature per shape and skips zero counts. With
    // sign -1, a shape met three times is stored as -3.
    for (int i = 0; i < seenCount; ++i)
        features.push_back(MakeFeature(begin + seen[i], sign * count[seen[i]]));
}

}  // namespace

int ReversedLineCode(int lineCode) {
    int reversed = 0;
    for (int i = 0; i < 8; ++i)
        reversed += lineCode / DigitWeight[i] % 3 * DigitWeight[7 - i];
    return reversed;
}

// The caller must pass a code from 0 to CODE_NB - 1, as the table is indexed without a check.
int LineShapeOf(int lineCode) { return Shapes().shapeOf[size_t(lineCode)]; }

int LineCodeOfShape(int shape) { return Shapes().codeOf[size_t(shape)]; }

void AppendFeatures(
    const PatternBoard& board, std::vector<Feature>& features, bool withLineShapes) {
    const Colour us = board.ToMove(), them = Opponent(us);
    // Each code's count per colour; the codes seen are listed so that only they are read back.
    int16_t count[2][CELL_CODE_NB] = {};
    // A cell adds at most one new code per colour, so CELL_NB entries are enough.
    int16_t seen[2][CELL_NB];
    int     seenCount[2] = {0, 0};
    ForEachEmptyCell(board, [&](int cell) {
        const Colour colours[2] = {us, them};
        for (int s = 0; s < 2; ++s) {
            const int code = board.Code(colours[s], cell);
            if (count[s][code]++ == 0)
                seen[s][seenCount[s]++] = int16_t(code);
        }
    });
    for (int i = 0; i < seenCount[0]; ++i)
        features.push_back(MakeFeature(OWN_BEGIN + seen[0][i], count[0][seen[0][i]]));
    // The other colour's counts go in negative, so FeatureValue can simply add: code 5 on three
    // cells becomes parameter OTHER_BEGIN + 5 with count -3.
    for (int i = 0; i < seenCount[1]; ++i)
        features.push_back(MakeFeature(OTHER_BEGIN + seen[1][i], -count[1][seen[1][i]]));
    // Exactly one threatMix entry enters each position. The row is the mover's level and the
    // column the other's, the same index that the two conversions below use.
    const int mix = THREAT_MIX_BEGIN + StrongestThreat(board, us) * THREAT_LEVEL_NB
                  + StrongestThreat(board, them);
    features.push_back(MakeFeature(mix, 1));
    if (withLineShapes) {
        AppendLineShapes(board, us, LINE_OWN_BEGIN, 1, features);
        AppendLineShapes(board, them, LINE_OTHER_BEGIN, -1, features);
    }
}

// Fills the first PARAMETER_NB entries and leaves line shape parameters after them untouched.
void WeightsToParameters(const EvalWeights& w, double* p) {
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        p[OWN_BEGIN + code]   = w.own[code];
        p[OTHER_BEGIN + code] = w.other[code];
    }
    for (int mover = 0; mover < THREAT_LEVEL_NB; ++mover)
        for (int other = 0; other < THREAT_LEVEL_NB; ++other)
            p[THREAT_MIX_BEGIN + mover * THREAT_LEVEL_NB + other] = w.threatMix[mover][other];
}

void ParametersToWeights(const double* p, EvalWeights& w) {
    // Rounds to the nearest integer, halves away from zero, and only then clamps: 2.5 becomes 3,
    // and 40000 becomes 32767 instead of wrapping.
    auto narrow = [](double v) {
        return int16_t(std::clamp(std::lround(v), long(std::numeric_limits<int16_t>::min()),
            long(std::numeric_limits<int16_t>::max())));
    };
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        w.own[code]   = narrow(p[OWN_BEGIN + code]);
        w.other[code] = narrow(p[OTHER_BEGIN + code]);
    }
    for (int mover = 0; mover < THREAT_LEVEL_NB; ++mover)
        for (int other = 0; other < THREAT_LEVEL_NB; ++other)
            w.threatMix[mover][other] =
                narrow(p[THREAT_MIX_BEGIN + mover * THREAT_LEVEL_NB + other]);
}

double FeatureValue(const Feature* features, int count, const double* parameters, double* raw) {
    double value = 0;
    for (int i = 0; i < count; ++i)
        value += parameters[ParameterOf(features[i])] * CountOf(features[i]);
    // The unclamped sum lets the fit tell whether the clamp changed the value, in which case it
    // adds no gradient for that sample.
    if (raw)
        *raw = value;
    return std::clamp(value, -double(EVAL_LIMIT), double(EVAL_LIMIT));
}

}  // namespace pentad::selfplay
