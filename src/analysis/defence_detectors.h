#pragma once
// Four-three check and the detectors that answer an opponent's open four, double four and
// four-three. None of them places a stone. Us is the side to move.

#include "board/engine.h"

namespace pentad {

// Appends a cell to a DefenceSet; a full set drops further cells.
void AppendToSet(DefenceSet& set, int cell);

// The cells where side S can strengthen a line through x in advance (lines of level 4 or better).
template<Colour S>
void AppendExtensionCells(Engine& e, int x, DefenceSet& set);

template<Colour Us>
bool CheckFourThree(Engine& e, int cell);
template<Colour Us>
void DefendOpenFour(Engine& e, int cell, DefenceSet& set);
template<Colour Us>
void DefendDoubleFour(Engine& e, int cell, DefenceSet& set);
template<Colour Us>
bool DefendFourThree(Engine& e, int cell, DefenceSet& set);

}  // namespace pentad
