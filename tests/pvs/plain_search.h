#pragma once
// A plain search for the tests: whether the side to move wins by force within a few plies, the
// defender trying every empty cell of the board.

#include "pvs/pattern_board.h"

namespace pentad {

// Whether the side to move makes five within `plies` stones of its own and the defender's; the
// attacker, who needs one way only, tries its threats (cells where it makes an open three or
// more).
bool AttackerWins(PatternBoard& board, int plies);

}  // namespace pentad
