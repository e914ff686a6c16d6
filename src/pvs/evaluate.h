#pragma once
// The static value of a position for the side to move: the cell values of both sides over the
// empty cells, and the mix of the two sides' strongest threats.

#include <cstdint>

#include "pvs/pattern_board.h"

namespace pentad {

// Static values stay within this, far from the scores of proven results.
constexpr int32_t EVAL_LIMIT = 15000;

// The strongest threat level colour c has on the board.
ThreatLevel StrongestThreat(const PatternBoard& board, Colour c);

int32_t Evaluate(const PatternBoard& board);

}  // namespace pentad
