#pragma once
// The values the pattern search reads: per cell code a value for the side to move and for the
// other side (the evaluation sums them over the empty cells), a value per mix of the two sides'
// strongest threats, and per cell code the move-ordering scores. Hand-set here; one table, so
// that values fitted to game results can replace it whole.

#include <cstdint>

#include "patterns/cell_codes.h"

namespace pentad {

// The strongest threat a side has on the board, in the evaluation's steps, weakest first.
enum ThreatLevel : uint8_t {
    LEVEL_NONE,
    LEVEL_B4,         // a four to make, and nothing with it
    LEVEL_F3,         // an open three to make (an open four next)
    LEVEL_DOUBLE_F3,  // two at once
    LEVEL_B4_F3,      // a four and an open three at once
    LEVEL_F4,         // an open four or two fours at once
    THREAT_LEVEL_NB
};

constexpr ThreatLevel LevelOf(int threatClass) {
    return threatClass >= T_F4                             ? LEVEL_F4
         : threatClass == T_B4_F3                          ? LEVEL_B4_F3
         : threatClass == T_DOUBLE_F3                      ? LEVEL_DOUBLE_F3
         : threatClass == T_F3 || threatClass == T_F3_PLUS ? LEVEL_F3
         : threatClass == T_B4 || threatClass == T_B4_PLUS ? LEVEL_B4
                                                           : LEVEL_NONE;
}

struct EvalWeights {
    int16_t own[CELL_CODE_NB];    // a cell's value to the side to move
    int16_t other[CELL_CODE_NB];  // to the side that moved last
    // [the mover's level][the other side's level]
    int16_t threatMix[THREAT_LEVEL_NB][THREAT_LEVEL_NB];
    // Move ordering: a cell's score from the mover's code and from the other side's (blocking).
    int16_t attackScore[CELL_CODE_NB];
    int16_t defendScore[CELL_CODE_NB];
};

// The hand-set values.
const EvalWeights& HandSetWeights();

// The values fitted to self-play games (fitted_weights.cpp, written by pentad-fit): the
// evaluation's tables to the games' results, the move-ordering scores to the searches' moves.
const EvalWeights& FittedWeights();

// What the search reads: the hand-set values, or the fitted ones in a build that asks for them.
const EvalWeights& ActiveWeights();

}  // namespace pentad
