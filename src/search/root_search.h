#pragma once
// One iteration of the search from the root: leaves BestLine, whose entry 1 is the move.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Why the root analysis decided the move alone (Engine::RootDecided).
constexpr uint8_t ROOT_DECIDED_WIN        = 1;  // a five, an open four, a four-three and the like
constexpr uint8_t ROOT_DECIDED_ONLY_MOVE  = 2;  // one candidate: a four to block, or the only move
constexpr uint8_t ROOT_DECIDED_NO_MOVE    = 3;  // no candidate: the fallback move
constexpr uint8_t ROOT_DECIDED_THREAT_WIN = 4;  // the threat solver proved a win

// Searches the root candidates for `side` (the first iteration analyses the root for them).
void SearchRoot(Engine& e, int32_t side);

// The move when the root analysis offers no candidate: the first cell of ScannedCells, or else
// the empty cell with the highest cell score of `side` (the lowest cell on ties); -1 only when
// no cell is empty.
CellIndex RootFallbackMove(const Engine& e, int32_t side);

}  // namespace pentad
