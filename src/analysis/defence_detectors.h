#pragma once
// Four-three check and the detectors that answer an opponent's open four, double four and
// four-three. None of them places a stone. Us is the side to move.

#include "board/engine.h"

namespace pentad {

// Appends a cell to a DefenceSet; a full set drops further cells.
void AppendToSet(DefenceSet& set, int cell);

// Appends the marked cells of a mask around a cell in scan order; an empty mask gives the cell.
void AppendMarkedCells(Engine& e, DefenceSet& set, int cell, int mask, int dir);

// The cells where side S can strengthen a line through x in advance (lines of level 4 or better).
template<Colour S>
void AppendExtensionCells(Engine& e, int x, DefenceSet& set);

// Whether the own four-three at the cell wins. A failure marks the cell (+1) and, when the block
// makes an opponent four, that four's completion cell (+BlockBonus). Both colours' callers walk
// list 4 and stop at the first success; the marks of earlier failures stay.
template<Colour Us>
bool CheckFourThree(Engine& e, int cell);
// The defence detectors start the set empty. The first two always fill it; DefendFourThree
// returns false and leaves it empty when the threat does not win.
template<Colour Us>
void DefendOpenFour(Engine& e, int cell, DefenceSet& set);
template<Colour Us>
void DefendDoubleFour(Engine& e, int cell, DefenceSet& set);
template<Colour Us>
bool DefendFourThree(Engine& e, int cell, DefenceSet& set);

}  // namespace pentad
