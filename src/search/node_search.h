#pragma once
// The recursive budget-driven alpha-beta node search.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Plays `cell` for the colour 3 - side, searches the node, takes the move back; returns the
// node's score from side's point of view.
int32_t SearchNode(Engine&   e,
                   CellIndex cell,
                   int32_t   side,
                   int32_t   ply,
                   int32_t   alpha,
                   int32_t   beta,
                   int32_t   budget,
                   int16_t*  line,
                   uint16_t* counters,
                   uint8_t*  fourReport,
                   uint16_t* wide);

}  // namespace pentad
