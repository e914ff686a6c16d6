// Board geometry tables, built once per run before any stone is placed.

#include "board/geometry.h"

namespace pentad {

namespace {

constexpr int DX[DIRECTION_NB] = {1, 1, 0, -1};
constexpr int DY[DIRECTION_NB] = {0, 1, 1, 1};

bool OnBoard(int x, int y, int size) { return x >= 0 && x < size && y >= 0 && y < size; }

// Start four steps out and walk back towards the cell until the point is on the board.
uint16_t Span(int x, int y, int dx, int dy, int size) {
    int k = 4;
    while (k > 0 && !OnBoard(x + k * dx, y + k * dy, size))
        --k;
    return uint16_t(k);
}

}  // namespace

void BuildCoordinates(Engine& e) {
    for (int c = 0; c < CELL_NB; ++c) {
        e.CellColumn[c] = int16_t(XOf(c));
        e.CellRow[c]    = int16_t(YOf(c));
    }
    // Deliberate order: direction 1 is the diagonal (21), direction 2 the vertical (20).
    e.DirectionStep[0] = 1;
    e.DirectionStep[1] = 21;
    e.DirectionStep[2] = 20;
    e.DirectionStep[3] = 19;
}

void BuildSpans(Engine& e) {
    // A cell off the board has no span: no line walk and no window starts there.
    const int size = e.BoardSize;
    for (int c = 0; c < CELL_NB; ++c)
        for (int d = 0; d < DIRECTION_NB; ++d) {
            const bool on        = IsOnBoard(e, c);
            e.ForwardSpan[c][d]  = on ? Span(XOf(c), YOf(c), DX[d], DY[d], size) : 0;
            e.BackwardSpan[c][d] = on ? Span(XOf(c), YOf(c), -DX[d], -DY[d], size) : 0;
        }
}

void BuildCellRelation(Engine& e) {
    constexpr int middle = BOARD_SIZE - 1;
    // dx = xa - xb and dy = ya - yb of two cells a and b.
    for (int dy = -middle; dy <= middle; ++dy)
        for (int dx = -middle; dx <= middle; ++dx) {
            CellRelationEntry r{NOT_ALIGNED, 0};
            // Later matches overwrite earlier ones: for a = b the diagonal (direction 1) wins.
            if (dx == 0)
                r = {int16_t(dy), 2};
            if (dy == 0)
                r = {int16_t(dx), 0};
            if (dx + dy == 0)
                r = {int16_t(dy), 3};
            if (dx == dy)
                r = {int16_t(dy), 1};
            e.CellRelationByOffset[dy + middle][dx + middle] = r;
        }
}

void BuildWindows(Engine& e) {
    for (int c = 0; c < CELL_NB; ++c)
        e.CellWindowCount[c] = 0;
    // Windows are numbered as they are made, so appending each to its five cells at once leaves
    // every cell's list in increasing window number without a search over all windows per cell.
    e.WindowCount = 0;
    for (int c = 0; c < CELL_NB; ++c)
        for (int d = 0; d < DIRECTION_NB; ++d) {
            if (e.ForwardSpan[c][d] != 4)
                continue;
            const int w = e.WindowCount++;
            for (int k = 0; k < 5; ++k) {
                const int cell                                 = c + k * e.DirectionStep[d];
                e.WindowCells[w][k]                            = cell;
                e.CellWindows[cell][e.CellWindowCount[cell]++] = w;
            }
        }
    for (int w = 0; w < WINDOW_NB; ++w)
        e.WindowStones[w][0] = e.WindowStones[w][1] = 0;
    e.BlackOnlyWindows = e.WhiteOnlyWindows = 0;
}

}  // namespace pentad
