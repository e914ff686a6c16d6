#pragma once
// The moves of a node of the pattern search: a win, a forced block, the exact defences against
// an open four or a four-three the opponent threatens (with the mover's own fours), or every
// empty cell near the stones.

#include <cstdint>

#include "pvs/pattern_board.h"

namespace pentad {

enum class NodeMoves : uint8_t {
    WIN_NOW,      // the mover makes five: moves[0]
    WIN_IN_3,     // the mover makes an open four or two fours, the opponent has no five: moves[0]
    LOST,         // the opponent has two five points and the mover none
    BLOCK,        // the opponent's five point, the only move
    DEFEND_FOUR,  // the cells that stop the opponent's open four (or double four), and own fours
    DEFEND_FOUR_THREE,  // the exact defences against the opponent's four-three, and own fours
    ALL,                // every empty cell near the stones
};

constexpr int MOVE_CAPACITY = CELL_NB;

struct MoveList {
    int16_t   cells[MOVE_CAPACITY];
    int32_t   scores[MOVE_CAPACITY];
    int       count = 0;
    NodeMoves kind  = NodeMoves::ALL;

    void Add(int cell, int32_t score = 0) {
        cells[count]    = int16_t(cell);
        scores[count++] = score;
    }
};

// What the node threatens and its moves (unscored). The board is used for trial stones and left
// as it was.
void GenerateMoves(PatternBoard& board, MoveList& list);

// Whether a stone of `c` on the empty cell makes a four (or better, five aside).
inline bool MakesFour(const PatternBoard& board, Colour c, int cell) {
    const int t = board.Threat(c, cell);
    return t >= T_B4 && t <= T_F4;
}

}  // namespace pentad
