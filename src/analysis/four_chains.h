#pragma once
// Detectors that look one exchange ahead with trial stones: a four, its forced block, and a
// follow-up four-three. Us is the side to move.

#include "board/engine.h"

namespace pentad {

// Search own lists 24 / 25; on success write Candidates = [3, four, block, follow-up]. The
// decision sequence calls FindFourThreeChain only when list 9 holds more than two cells. Trial
// stones are put and taken off inside the call; Board and the line codes are left as found.
template<Colour Us>
bool FindFourChain(Engine& e);
template<Colour Us>
bool FindFourThreeChain(Engine& e);

// Test one opponent cell of class 24 / 25; on success fill the set (empty otherwise).
template<Colour Us>
bool DefendFourChain(Engine& e, int cell, DefenceSet& set);
template<Colour Us>
bool DefendFourThreeChain(Engine& e, int cell, DefenceSet& set);

}  // namespace pentad
