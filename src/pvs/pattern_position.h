#pragma once
// Setting up the lean board from a position given cell by cell.

#include <cstdint>

#include "pvs/pattern_board.h"

namespace pentad {

// An empty board of `boardSize` with the stones of `stones` (CELL_NB entries: EMPTY, BLACK or
// WHITE; cells off the board are passed by), `toMove` to move, valued by `weights`.
void PlaceStones(PatternBoard& board,
    int                        boardSize,
    const int32_t*             stones,
    Colour                     toMove,
    const EvalWeights&         weights = ActiveWeights());

// The side to move of a position with these stone counts: Black, who moved first, unless it has
// more stones than White.
constexpr Colour SideToMove(int blackStones, int whiteStones) {
    return blackStones > whiteStones ? WHITE : BLACK;
}

}  // namespace pentad
