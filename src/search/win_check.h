#pragma once
// The check of a won score: the search narrows the defender's replies to its budget class's
// width, so a win it scores may rest on a defence it never tried.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Root scores from here on claim a win: no sampled leaf or opening bias comes near them.
constexpr int32_t WIN_CLAIM_SCORE = WIN_SCORE - 1000;

// Engine::WinCheck.
constexpr uint8_t WIN_NOT_CLAIMED = 0;
constexpr uint8_t WIN_CHECKED     = 1;  // the win holds against every defence
constexpr uint8_t WIN_REFUTED     = 2;  // a defence holds: WinCheckScore is the move's score
constexpr uint8_t WIN_UNCHECKED   = 3;  // the clock stopped the check

// Searches `move` of `side` again at the iteration's budget and depth limit, the defender's nodes
// taking every candidate of their analysis; the table entries of the narrow search are not
// trusted. Sets WinCheck and WinCheckScore; true when the win holds.
bool CheckWin(Engine& e, int32_t side, CellIndex move);

}  // namespace pentad
