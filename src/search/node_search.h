#pragma once
// The recursive budget-driven alpha-beta node search.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Score scale, from the side to move's point of view (WIN_SCORE and SCORE_CAP in board/types.h).
constexpr int32_t LOSS_SCORE       = -WIN_SCORE;  // loss at ply p scores p - 32000
constexpr int32_t ROOT_START_SCORE = -32750;      // below every score a root move can get

// Sampled leaf values are kept inside +-30000, so that no sampled value passes for a proven win or
// loss (|score| >= 32000 - ply) and none wraps in the table's 16-bit Value.
constexpr int32_t LEAF_VALUE_LIMIT = 30000;

// A node at ply p writes KillerMoves[p + 1] and FollowsPreviousLine[p + 1] (64 plies) and the
// analysis writes MoveScore row p (96 rows): nodes up to ply 62 fit. A node at PLY_LIMIT or deeper,
// which only a long forced sequence reaches, is not expanded and scores UNDECIDED_SCORE: neither
// side has proven anything within the plies the search can hold.
constexpr int32_t PLY_LIMIT       = KILLER_PLY_NB - 1;
constexpr int32_t UNDECIDED_SCORE = 0;

constexpr int MAX_EXTENSIONS = 2;  // threat re-searches nested at most this deep, each 2 plies

constexpr int32_t LINE_RECORD_PLY = 19;  // a node at ply p <= 19 records the move of ply p + 1

// Ordering bonuses on the MoveScore row of a node.
constexpr int KILLER_BONUS    = 1000;
constexpr int HASH_BONUS      = 2000;
constexpr int PREVIOUS_BONUS  = 2000;
constexpr int FOLLOW_UP_BONUS = 2000;  // the move after a forced block of one's own four

// BudgetThresholds[k] = 10 * BudgetBase^(k + 1), the upper ends of the twelve budget classes.
void FillBudgetThresholds(Engine& e);

// The key of the position after `mover` plays `cell`, without putting the stone down.
inline uint64_t KeyAfter(const Engine& e, CellIndex cell, int32_t mover) {
    return e.PositionKey ^ e.ZobristKeys[mover * CELL_NB + cell];
}

// The budget of each child of a node with n candidates: the budget divided by the width of its
// budget class, narrowed under a forced defence (ForcedFlag, ForcedCount of the last analysis).
int64_t ChildBudget(const Engine& e, int64_t budget, int32_t n);

// Plays `cell` for the colour 3 - side, searches the node, takes the move back; returns the
// node's score from side's point of view.
int32_t SearchNode(Engine& e,
    CellIndex              cell,
    int32_t                side,
    int32_t                ply,
    int32_t                alpha,
    int32_t                beta,
    int64_t                budget,
    int16_t*               line,
    uint16_t*              counters,
    uint8_t*               fourReport,
    uint16_t*              wide);

}  // namespace pentad
