// Setting up the lean board from a position.

#include "pvs/pattern_position.h"

namespace pentad {

void PlaceStones(PatternBoard& board,
    int                        boardSize,
    const int32_t*             stones,
    Colour                     toMove,
    const EvalWeights&         weights) {
    board.Reset(boardSize, weights);
    // Stones go down in cell order, so LastMove afterwards gives the highest occupied cell,
    // whichever stone was really played last.
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if ((stones[cell] != BLACK && stones[cell] != WHITE) || !board.IsEmpty(cell))
            continue;
        // Put uses the side to move and then passes the turn, so the colour is set before each
        // stone.
        board.SetToMove(Colour(stones[cell]));
        board.Put(cell);
    }
    board.SetToMove(toMove);
}

}  // namespace pentad
