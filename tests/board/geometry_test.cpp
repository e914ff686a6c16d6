// Board geometry: spans, cell relations and windows.

#include <gtest/gtest.h>
#include <memory>

#include "board/geometry.h"

namespace pentad {
namespace {

// Checks an Engine's geometry tables in two ways: against a few values worked out by hand, and
// against a slow walk over x and y for each pair of cells and each board size. GeometryEngine sets
// BoardSize first, because the spans and windows built after it depend on the size; the tests then
// only read the result. Cells are numbered y * 20 + x whatever the size, and directions 0 to 3
// step by +1, +21, +20 and +19 in that numbering.
std::unique_ptr<Engine> GeometryEngine(int boardSize = BOARD_SIZE) {
    auto e       = std::make_unique<Engine>();
    e->BoardSize = boardSize;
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

    // A span is the number of steps, capped at 4, that stay on the board. Cell 21 is (1,1):
    // direction 3 runs down and left, so its forward span is 1, while the other three have room
    // for 4.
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

    // 38 is (18,1), so it is not aligned with 0 although 38 = 2 * 19 looks like two steps of
    // direction 3; that pair expects distance 21 and direction 0.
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
            // The order of the tests matters only when a equals b: two different cells share at
            // most one line, while a cell meets all four conditions with itself and ends with
            // distance 0, direction 1.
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
    // A line of five has 16 starting places on a row or column of 20, and 16 * 16 per diagonal
    // direction: 2 * 20 * 16 + 2 * 16 * 16 = 1152.
    ASSERT_EQ(e->WindowCount, 1152);
    const int expected[4][5] = {
        {0, 1, 2, 3, 4}, {0, 21, 42, 63, 84}, {0, 20, 40, 60, 80}, {1, 2, 3, 4, 5}};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(e->WindowCells[w][k], expected[w][k]);
    EXPECT_EQ(e->CellWindowCount[0], 3);
    EXPECT_EQ(e->CellWindowCount[399], 3);
    EXPECT_EQ(e->CellWindowCount[21], 6);
    // Cell 42 is (2,2): three windows on its row, three on its column, three on the long diagonal,
    // and one on the short diagonal, which has exactly five cells.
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

// Every size against a slow recomputation from the coordinates: spans that stop at the edge of the
// n x n board, none from a cell beyond it, and the windows numbered by first cell and direction,
// n - 4 on each row and column and none touching a cell off the board.
TEST(Geometry, EverySizeAgainstCoordinates) {
    constexpr int DX[4] = {1, 1, 0, -1}, DY[4] = {0, 1, 1, 1};
    for (int n = MIN_BOARD_SIZE; n <= BOARD_SIZE; ++n) {
        auto       e  = GeometryEngine(n);
        const auto on = [n](int x, int y) { return x >= 0 && x < n && y >= 0 && y < n; };
        int        w  = 0;
        int        windowsOf[CELL_NB]     = {};
        int        rowWindows[BOARD_SIZE] = {}, columnWindows[BOARD_SIZE] = {};
        for (int c = 0; c < CELL_NB; ++c) {
            const int x = c % 20, y = c / 20;
            for (int d = 0; d < 4; ++d) {
                // Both walks stop at 4 or at the first step that leaves the board, so a forward
                // span of 4 means a window of five cells fits here. Off the board both stay 0.
                int forward = 0, backward = 0;
                while (on(x, y) && forward < 4
                       && on(x + (forward + 1) * DX[d], y + (forward + 1) * DY[d]))
                    ++forward;
                while (on(x, y) && backward < 4
                       && on(x - (backward + 1) * DX[d], y - (backward + 1) * DY[d]))
                    ++backward;
                ASSERT_EQ(e->ForwardSpan[c][d], forward) << "n " << n << " cell " << c << " d" << d;
                ASSERT_EQ(e->BackwardSpan[c][d], backward)
                    << "n " << n << " cell " << c << " d" << d;
                if (forward < 4)
                    continue;
                ASSERT_LT(w, e->WindowCount) << "n " << n;
                for (int k = 0; k < 5; ++k) {
                    const int cell = (y + k * DY[d]) * 20 + x + k * DX[d];
                    ASSERT_EQ(e->WindowCells[w][k], cell) << "n " << n << " window " << w;
                    ASSERT_LT(windowsOf[cell], e->CellWindowCount[cell]);
                    // windowsOf[cell] is both the count so far and the next place in the cell's
                    // list, so each list must be in rising window order.
                    ASSERT_EQ(e->CellWindows[cell][windowsOf[cell]++], w) << "n " << n;
                }
                rowWindows[y] += d == 0;
                columnWindows[x] += d == 2;
                ++w;
            }
        }
        EXPECT_EQ(e->WindowCount, w) << "n " << n;
        // For n = 15 this is 2 * 15 * 11 + 2 * 11 * 11 = 572.
        EXPECT_EQ(w, 2 * n * (n - 4) + 2 * (n - 4) * (n - 4)) << "n " << n;
        for (int c = 0; c < CELL_NB; ++c)
            ASSERT_EQ(e->CellWindowCount[c], windowsOf[c]) << "n " << n << " cell " << c;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            EXPECT_EQ(rowWindows[i], i < n ? n - 4 : 0) << "n " << n << " row " << i;
            EXPECT_EQ(columnWindows[i], i < n ? n - 4 : 0) << "n " << n << " column " << i;
        }
    }
}

TEST(Geometry, OnlyTheCornerIsOnTheBoard) {
    auto e = GeometryEngine(15);
    EXPECT_TRUE(IsOnBoard(*e, CellOf(14, 14)));
    EXPECT_TRUE(IsOnBoard(*e, 0));
    // Index 15 is a valid cell number in the 20-wide grid but lies just past the last column here,
    // so checking the index range alone would accept it.
    EXPECT_FALSE(IsOnBoard(*e, CellOf(15, 0)));
    EXPECT_FALSE(IsOnBoard(*e, CellOf(0, 15)));
    EXPECT_FALSE(IsOnBoard(*e, -1));
    EXPECT_FALSE(IsOnBoard(*e, CELL_NB));
    EXPECT_TRUE(IsOnBoard(*GeometryEngine(), 399));
}

}  // namespace
}  // namespace pentad
