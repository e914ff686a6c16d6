#pragma once
// The solve step for one position: the admission rule of the book.
//
// A book hit does not play the stored reply: the root search keeps its first candidate of every
// iteration. A record therefore helps only when that candidate is the move a full search
// chooses. The rule: search the position at the solve placement with the full schedule, no
// deadline and SOLVE_SEED, without a book; search it again, same seed, with a book of this one
// record holding that move, so that the engine takes the book hit exactly as in a game; admit
// the position when the book hit is taken and both searches play the same move.

#include <cstdint>

#include "book_builder/position.h"
#include "search/transposition_table.h"

namespace pentad::book_builder {

constexpr uint32_t SOLVE_SEED = 20261213;

struct Solution {
    FrameStones stones;
    bool        admitted = false;
    uint8_t     searched = 0;  // the move of the search without a book; 0 when off the frame
    uint8_t     bookMove = 0;  // the move with the book hit; 0 when no hit was taken
    int64_t     cpuMs    = 0;  // processor time of both searches
};

Solution SolvePosition(const FrameStones& stones, TranspositionTable* table);

}  // namespace pentad::book_builder
