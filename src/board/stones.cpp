// Placeholder stone placement: Board only.

#include "board/stones.h"

namespace pentad {

void PlaceStone(Engine& e, CellIndex cell, int32_t colour) { e.Board[cell] = colour; }

void RemoveStone(Engine& e, CellIndex cell) { PlaceStone(e, cell, 0); }

void ResetBoard(Engine& e) {
    for (int c = 0; c < CELL_NB; ++c)
        e.Board[c] = 0;
}

void RescoreCells(Engine&) {}

void InitZobristKeys(Engine&) {}

}  // namespace pentad
