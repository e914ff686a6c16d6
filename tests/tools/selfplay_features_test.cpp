// The evaluation's features give Evaluate's value exactly, with the hand-set tables and with
// tables whose entries all differ, on random positions of every board size.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "pvs/evaluate.h"
#include "selfplay/features.h"
#include "tools/random_stones.h"

namespace pentad::selfplay {
namespace {

using test::PutRandomStones;

// Both sides of the comparison must use the same weights: the board is reset with a table and
// FeatureValue reads the parameters made from that same table. The comparison has no tolerance, so
// a feature missed or given the wrong sign shows up as soon as it changes a value.
TEST(EvaluationFeatures, ValueEqualsEvaluateOnRandomPositions) {
    std::mt19937 random(48);
    // Entries that all differ catch own and other, or the two threat levels, read the wrong way.
    auto                               scrambled = std::make_unique<EvalWeights>(HandSetWeights());
    std::uniform_int_distribution<int> value(-300, 300);
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        scrambled->own[code]   = int16_t(value(random));
        scrambled->other[code] = int16_t(value(random));
    }
    // Threat mix entries span -3000 to 3000, ten times the cell entries' range, and still fit in
    // int16.
    for (auto& row : scrambled->threatMix)
        for (auto& v : row)
            v = int16_t(value(random) * 10);
    const EvalWeights*   tables[] = {&HandSetWeights(), scrambled.get()};
    std::vector<double>  parameters(PARAMETER_NB);
    std::vector<Feature> features;
    int                  compared = 0;
    for (const EvalWeights* weights : tables) {
        // The parameters are overwritten for each table, before any board is reset with it.
        WeightsToParameters(*weights, parameters.data());
        for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; ++size)
            for (int game = 0; game < 6; ++game) {
                PatternBoard board;
                board.Reset(size, *weights);
                const int stones = std::uniform_int_distribution<int>(0, 40)(random);
                PutRandomStones(board, stones, random);
                // AppendFeatures adds to the vector's end, so features left from the previous
                // position would be counted into this one's value.
                features.clear();
                AppendFeatures(board, features);
                EXPECT_EQ(FeatureValue(features.data(), int(features.size()), parameters.data()),
                    double(Evaluate(board)))
                    << "size " << size << ", " << board.StoneCount() << " stones";
                // Each parameter once: the fit reads every feature as its own entry.
                std::vector<bool> seen(PARAMETER_NB);
                // A parameter listed twice could still sum to the right value, so the comparison
                // above would not notice it.
                for (const Feature f : features) {
                    EXPECT_FALSE(seen[size_t(ParameterOf(f))]);
                    seen[size_t(ParameterOf(f))] = true;
                }
                ++compared;
            }
    }
    // Two tables, six board sizes and six games each make 72; a loop that ran short would
    // otherwise pass unnoticed.
    EXPECT_EQ(compared, 72);
}

// Walks every line code and checks that reversing twice gives the code back, that both directions
// share a shape, and that the shape's own code is the smaller of the two.
TEST(EvaluationFeatures, ALineAndItsReversalAreOneShape) {
    std::vector<int> codesOfShape(LINE_SHAPE_NB, 0);
    for (int code = 0; code < CODE_NB; ++code) {
        const int reversed = ReversedLineCode(code);
        EXPECT_EQ(ReversedLineCode(reversed), code);
        EXPECT_EQ(LineShapeOf(code), LineShapeOf(reversed));
        EXPECT_EQ(LineCodeOfShape(LineShapeOf(code)), std::min(code, reversed));
        ++codesOfShape[size_t(LineShapeOf(code))];
    }
    // A code that equals its own reversal is alone in its shape, any other shares it with its
    // reversal. A count of 0 would mean a shape number that no code uses.
    for (int shape = 0; shape < LINE_SHAPE_NB; ++shape)
        EXPECT_EQ(codesOfShape[size_t(shape)],
            ReversedLineCode(LineCodeOfShape(shape)) == LineCodeOfShape(shape) ? 1 : 2);
}

// The cell tables and the threat mix stay at 0, so the value depends on the line features alone.
// The other side's lines are subtracted: with 200 empty cells the value is 800 - 1600 = -800,
// whatever the stones are.
TEST(EvaluationFeatures, LineShapesCountEveryEmptyCellsFourLines) {
    std::mt19937 random(49);
    // Only the line shapes valued, the mover's at 1 and the other's at 2: four lines a cell.
    std::vector<double> parameters(PARAMETER_WITH_LINES_NB, 0.0);
    // The mover's line parameters end where the other's begin, and the other's run to the end of
    // the vector.
    std::fill(parameters.begin() + LINE_OWN_BEGIN, parameters.begin() + LINE_OTHER_BEGIN, 1.0);
    std::fill(parameters.begin() + LINE_OTHER_BEGIN, parameters.end(), 2.0);
    std::vector<Feature> features;
    for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; size += 5) {
        PatternBoard board;
        board.Reset(size, HandSetWeights());
        PutRandomStones(board, std::uniform_int_distribution<int>(0, 40)(random), random);
        features.clear();
        // The last argument asks for the line features too, whose parameters lie past
        // PARAMETER_NB; hence the larger vector.
        AppendFeatures(board, features, true);
        const int empty = size * size - board.StoneCount();
        EXPECT_EQ(FeatureValue(features.data(), int(features.size()), parameters.data()),
            double(4 * empty - 2 * 4 * empty));
        std::vector<bool> seen(PARAMETER_WITH_LINES_NB);
        for (const Feature f : features) {
            EXPECT_FALSE(seen[size_t(ParameterOf(f))]);
            seen[size_t(ParameterOf(f))] = true;
        }
    }
}

// Three entries are changed to values that int16 cannot hold as they are, and the conversion back
// has to clamp or round them; 9 and the last threat mix entry are left alone and must keep their
// values.
TEST(EvaluationFeatures, TablesComeBackFromParameters) {
    std::vector<double> parameters(PARAMETER_NB);
    WeightsToParameters(HandSetWeights(), parameters.data());
    parameters[OWN_BEGIN + 7]        = 1e9;   // held within int16
    parameters[OTHER_BEGIN + 8]      = -2.6;  // rounded
    // The threat mix is stored row by row, six levels to a row: offset 7 is 1 * 6 + 1, read back
    // below as threatMix[1][1].
    parameters[THREAT_MIX_BEGIN + 7] = 12.5;  // away from zero
    auto weights                     = std::make_unique<EvalWeights>(HandSetWeights());
    ParametersToWeights(parameters.data(), *weights);
    EXPECT_EQ(weights->own[7], INT16_MAX);
    EXPECT_EQ(weights->other[8], -3);
    EXPECT_EQ(weights->threatMix[1][1], 13);
    EXPECT_EQ(weights->own[9], HandSetWeights().own[9]);
    EXPECT_EQ(weights->threatMix[5][5], HandSetWeights().threatMix[5][5]);
}

// One differing entry in either cell table is enough; the threat mix is not compared.
TEST(EvaluationFeatures, TheFittedTablesReplaceTheHandSetValues) {
    const EvalWeights &fitted = FittedWeights(), &handSet = HandSetWeights();
    bool               differ = false;
    for (int code = 0; code < CELL_CODE_NB; ++code)
        differ |=
            fitted.own[code] != handSet.own[code] || fitted.other[code] != handSet.other[code];
    EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace pentad::selfplay
