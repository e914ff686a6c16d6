// Start-up tables: bit counts, mask scan orders and offsets, rank maps, sentinels and the state
// after InitEngineTables.

#include <gtest/gtest.h>
#include <vector>

#include "board/position_oracle.h"
#include "board/stones.h"
#include "patterns/startup_tables.h"

namespace pentad {
namespace {

TEST(StartupTables, BitCount) {
    auto e = test::HandBuiltEngine(1, false);
    EXPECT_EQ(e->BitCount[0], 0);
    EXPECT_EQ(e->BitCount[255], 8);
    for (int m = 0; m < 256; ++m)
        EXPECT_EQ(e->BitCount[m], __builtin_popcount(m)) << m;
}

TEST(StartupTables, MaskStepExamples) {
    auto e = test::HandBuiltEngine(1, false);

    struct Case {
        int              mask;
        std::vector<int> steps;  // rows 1 onwards; the remaining rows are 0
    };

    const Case cases[] = {
        {24, {-1, +1}}, {255, {-1, +1, -2, +2, -3, +3, -4, +4}}, {15, {+1, +2, +3, +4}},
        {136, {-4, +1}}, {85, {-1, +2, -3, +4}}, {48, {-1, -2}}, {129, {-4, +4}}, {0, {}},
        {240, {-1, -2, -3, -4}}, {0x1F, {-1, +1, +2, +3, +4}},  // backward side runs out first
    };
    for (const auto& c : cases)
        for (int row = 0; row < MASK_ROW_NB; ++row) {
            const int want = row >= 1 && row <= int(c.steps.size()) ? c.steps[row - 1] : 0;
            EXPECT_EQ(e->MaskSteps[row][c.mask], want) << "mask " << c.mask << " row " << row;
        }
}

// Every mask against the scan order taken straight from its definition.
TEST(StartupTables, MaskStepsFollowTheScanOrder) {
    auto e = test::HandBuiltEngine(1, false);
    for (int m = 0; m < 256; ++m) {
        std::vector<int> backward, forward, order;
        for (int distance = 1; distance <= 4; ++distance) {
            if (m & (1 << (3 + distance)))  // -distance is digit 3 + distance
                backward.push_back(-distance);
            if (m & (1 << (4 - distance)))  // +distance is digit 4 - distance
                forward.push_back(distance);
        }
        for (size_t i = 0; i < 4; ++i) {
            if (i < backward.size())
                order.push_back(backward[i]);
            if (i < forward.size())
                order.push_back(forward[i]);
        }
        for (int row = 1; row <= 8; ++row) {
            const int want = row <= int(order.size()) ? order[row - 1] : 0;
            ASSERT_EQ(e->MaskSteps[row][m], want) << "mask " << m << " row " << row;
            ASSERT_EQ(e->MaskSteps[row][m] != 0, e->BitCount[m] >= row) << m;
        }
        ASSERT_EQ(e->MaskSteps[0][m], 0);
    }
}

TEST(StartupTables, MaskOffsets) {
    auto e = test::HandBuiltEngine(1, false);
    EXPECT_EQ(e->MaskOffsets[1][136][1], -84);  // -4 steps of 21
    EXPECT_EQ(e->MaskOffsets[2][136][3], 19);
    EXPECT_EQ(e->MaskOffsets[1][0][2], 0);  // the empty mask yields the cell itself
    const int step[4] = {1, 21, 20, 19};
    for (int row = 0; row < MASK_ROW_NB; ++row)
        for (int m = 0; m < 256; ++m)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(e->MaskOffsets[row][m][d], e->MaskSteps[row][m] * step[d]);
}

TEST(StartupTables, ThreatRanks) {
    auto e = test::HandBuiltEngine(1, false);

    struct Case {
        int pair, own, opponent;
    };

    const Case cases[] = {
        {0, 1, 2},     // five
        {12, 3, 6},    // open four
        {22, 4, 7},    // two fours
        {23, 5, 8},    // four and open three
        {24, 10, 12},  // four
        {29, 10, 12},
        {33, 9, 11},   // two open threes
        {34, 13, 14},  // open three
        {45, 16, 19},  // three and open two
        {44, 21, 22},  // three alone: rest
        {55, 17, 20},  // two open twos
        {56, 21, 22},
        {78, 21, 22},
        {99, 21, 22},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e->OwnThreatRank[c.pair], c.own) << c.pair;
        EXPECT_EQ(e->OpponentThreatRank[c.pair], c.opponent) << c.pair;
    }
    for (int pair = 1; pair <= 9; ++pair) {  // a five has no second level: cannot occur
        EXPECT_EQ(e->OwnThreatRank[pair], 23) << pair;
        EXPECT_EQ(e->OpponentThreatRank[pair], 23) << pair;
    }
    for (int pair = 0; pair < 100; ++pair)  // group 7 (ranks 15 and 18) is never chosen
        EXPECT_TRUE(e->OwnThreatRank[pair] != 15 && e->OpponentThreatRank[pair] != 18) << pair;
}

// Start-up on a used engine clears the position and writes the constants and sentinels.
TEST(StartupTables, InitEngineTablesStartsAnEmptyPosition) {
    auto e = test::HandBuiltEngine(3, false);
    for (CellIndex c : {CellIndex(0), CellIndex(210), CellIndex(211), CellIndex(399)})
        PlaceStone(*e, c, c % 2 ? WHITE : BLACK);
    e->CellScoreBlack[400] = e->CellScoreWhite[400] = 0;
    e->CandidateMark[400]                           = 0;
    InitEngineTables(*e);
    EXPECT_EQ(e->PositionKey, 0u);
    EXPECT_EQ(e->BlackOnlyWindows, 0);
    EXPECT_EQ(e->WhiteOnlyWindows, 0);
    for (int w = 0; w < WINDOW_NB; ++w)
        ASSERT_TRUE(e->WindowStones[w][0] == 0 && e->WindowStones[w][1] == 0) << w;
    for (int c = 0; c < 400; ++c)
        ASSERT_EQ(e->Board[c], 0);
    EXPECT_EQ(e->MinPickScore, 22);
    EXPECT_EQ(e->CellScoreBlack[400], 32000);
    EXPECT_EQ(e->CellScoreWhite[400], 32000);
    EXPECT_EQ(e->CandidateMark[400], 32000);
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");
}

}  // namespace
}  // namespace pentad
