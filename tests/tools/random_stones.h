#pragma once
// Random positions for the tests of the fit: stones near the centre, no five among them.

#include <random>

#include "pvs/pattern_board.h"

namespace pentad::test {

// Puts `stones` random stones on cells whose x and y lie in [low, high], the side to move
// alternating, none of them a five.
inline void PutRandomStones(
    PatternBoard& board, int stones, std::mt19937& random, int low, int high) {
    std::uniform_int_distribution<int> near(low, high);
    for (int put = 0, tries = 0; put < stones && tries < 1000; ++tries) {
        const int cell = CellOf(near(random), near(random));
        if (!board.IsEmpty(cell) || board.Threat(board.ToMove(), cell) == T_F5)
            continue;
        board.Put(cell);
        ++put;
    }
}

// The same within ten cells of the centre.
inline void PutRandomStones(PatternBoard& board, int stones, std::mt19937& random) {
    PutRandomStones(board, stones, random, board.Size() / 2 - 5, board.Size() / 2 + 4);
}

}  // namespace pentad::test
