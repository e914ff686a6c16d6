#pragma once
// Board geometry: coordinates, direction steps, spans, the cell relation table and the windows.

#include "board/engine.h"

namespace pentad {

// Offsets of the line neighbourhood digits: digit i lies DigitOffset[i] steps from the cell.
constexpr int DigitOffset[8] = {4, 3, 2, 1, -1, -2, -3, -4};

constexpr int DigitWeight[8] = {1, 3, 9, 27, 81, 243, 729, 2187};

// Whether the cell lies on the BoardSize x BoardSize board. For set-up code: the search never
// asks, as nothing it walks reaches a cell off the board.
inline bool IsOnBoard(const Engine& e, int cell) {
    return cell >= 0 && cell < CELL_NB && XOf(cell) < e.BoardSize && YOf(cell) < e.BoardSize;
}

// CellRow, CellColumn, DirectionStep, ForwardSpan and BackwardSpan (these two for BoardSize).
void BuildCoordinates(Engine& e);
void BuildSpans(Engine& e);

// CellRelationByOffset.
void BuildCellRelation(Engine& e);

// How cell a lies from cell b: the common line's direction and the signed steps from b to a.
inline CellRelationEntry CellRelation(const Engine& e, int a, int b) {
    constexpr int middle = BOARD_SIZE - 1;  // the entry of offset 0
    return e.CellRelationByOffset[e.CellRow[a] - e.CellRow[b] + middle]
                                 [e.CellColumn[a] - e.CellColumn[b] + middle];
}

// The window tables (WindowCells, CellWindows, CellWindowCount, WindowCount) and cleared window
// counts and only-windows totals. Needs the spans.
void BuildWindows(Engine& e);

}  // namespace pentad
