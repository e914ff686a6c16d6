// Board geometry: spans, cell relations and windows.

#include <gtest/gtest.h>
#include <memory>

#include "board/geometry.h"

namespace pentad {
namespace {

std::unique_ptr<Engine> GeometryEngine() {
    auto e = std::make_unique<Engine>();
    BuildCoordinates(*e);
    BuildSpans(*e);
    BuildCellRelation(*e);
    BuildWindows(*e);
    return e;
}

TEST(Geometry, SpansAtCornersAndEdges) {
    auto e = GeometryEngine();

    struct Case {
        int      cell;
        uint16_t forward[4];
        uint16_t backward[4];
    };

    const Case cases[] = {
        {0, {4, 4, 4, 0}, {0, 0, 0, 0}},
        {19, {0, 0, 4, 4}, {4, 0, 0, 0}},
        {21, {4, 4, 4, 1}, {1, 1, 1, 1}},
        {399, {0, 0, 0, 0}, {4, 4, 4, 0}},
    };
    for (const auto& c : cases)
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(e->ForwardSpan[c.cell][d], c.forward[d]) << c.cell << " d" << d;
            EXPECT_EQ(e->BackwardSpan[c.cell][d], c.backward[d]) << c.cell << " d" << d;
        }
}

TEST(Geometry, CellRelation) {
    auto e = GeometryEngine();

    struct Case {
        int a, b, distance, direction;
    };

    const Case cases[] = {
        {42, 0, 2, 1},
        {0, 42, -2, 1},
        {1, 0, 1, 0},
        {0, 38, 21, 0},
        {38, 19, 1, 3},
        {0, 0, 0, 1},
        {210, 210, 0, 1},
        {60, 0, 3, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CellRelation(*e, c.a, c.b).distance, c.distance) << c.a << "," << c.b;
        EXPECT_EQ(CellRelation(*e, c.a, c.b).direction, c.direction) << c.a << "," << c.b;
    }
}

// Every pair of cells against the rule over their coordinates: four tests, a later match wins.
TEST(Geometry, CellRelationOfEveryPair) {
    auto e = GeometryEngine();
    for (int a = 0; a < CELL_NB; ++a)
        for (int b = 0; b < CELL_NB; ++b) {
            const int xa = XOf(a), ya = YOf(a), xb = XOf(b), yb = YOf(b);
            int       distance = NOT_ALIGNED, direction = 0;
            if (xa == xb)
                distance = ya - yb, direction = 2;
            if (ya == yb)
                distance = xa - xb, direction = 0;
            if (xa + ya == xb + yb)
                distance = ya - yb, direction = 3;
            if (xa - ya == xb - yb)
                distance = ya - yb, direction = 1;
            const CellRelationEntry r = CellRelation(*e, a, b);
            ASSERT_EQ(r.distance, distance) << a << "," << b;
            ASSERT_EQ(r.direction, direction) << a << "," << b;
            // b lies `distance` steps backward of a along the line.
            if (distance != NOT_ALIGNED) {
                ASSERT_EQ(a, b + distance * e->DirectionStep[direction]) << a << "," << b;
            }
        }
}

TEST(Geometry, Windows) {
    auto e = GeometryEngine();
    ASSERT_EQ(e->WindowCount, 1152);
    const int expected[4][5] = {
        {0, 1, 2, 3, 4}, {0, 21, 42, 63, 84}, {0, 20, 40, 60, 80}, {1, 2, 3, 4, 5}};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(e->WindowCells[w][k], expected[w][k]);
    EXPECT_EQ(e->CellWindowCount[0], 3);
    EXPECT_EQ(e->CellWindowCount[399], 3);
    EXPECT_EQ(e->CellWindowCount[21], 6);
    EXPECT_EQ(e->CellWindowCount[42], 10);
    EXPECT_EQ(e->CellWindowCount[210], 20);
    EXPECT_EQ(e->CellWindowCount[10], 8);
    // Every window lists its own cells exactly once among the cells' window lists.
    int total = 0;
    for (int c = 0; c < 400; ++c) {
        total += e->CellWindowCount[c];
        for (int k = 1; k < e->CellWindowCount[c]; ++k)
            EXPECT_LT(e->CellWindows[c][k - 1], e->CellWindows[c][k]);
    }
    EXPECT_EQ(total, 1152 * 5);
}

}  // namespace
}  // namespace pentad
