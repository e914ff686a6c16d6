#pragma once
// Board geometry: coordinates, direction steps, spans, the cell relation table and the windows.

#include "board/engine.h"

namespace pentad {

// Offsets of the line neighbourhood digits: digit i lies DigitOffset[i] steps from the cell.
constexpr int DigitOffset[8] = {4, 3, 2, 1, -1, -2, -3, -4};

constexpr int DigitWeight[8] = {1, 3, 9, 27, 81, 243, 729, 2187};

// CellRow, CellColumn, DirectionStep, ForwardSpan and BackwardSpan.
void BuildCoordinates(Engine& e);
void BuildSpans(Engine& e);

// CellRelation: needs CellRow and CellColumn.
void BuildCellRelation(Engine& e);

// The window tables (WindowCells, CellWindows, CellWindowCount, WindowCount) and cleared window
// counts and only-windows totals. Needs the spans.
void BuildWindows(Engine& e);

}  // namespace pentad
