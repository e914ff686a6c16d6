#pragma once
// The collect step: candidate positions from the built-in book and from self-play games.

#include <functional>
#include <vector>

#include "book_builder/candidates.h"
#include "book_builder/self_play.h"

namespace pentad::book_builder {

struct CollectSettings {
    SelfPlaySettings play;
    int              games = 100;  // games 0 to games - 1
};

// Adds to `set` (which holds the positions collected before) first the positions of the built-in
// book, so that a rebuilt book keeps them when they still pass, then the Black-to-move positions
// of 2 to 32 stones of the games that fit the frame. The positions of the bench suite are left
// out (unless the book holds them already), so that the bench keeps measuring the search and not
// the book. `gameDone` is told after every game how many positions are new so far.
void Collect(const CollectSettings&                    settings,
    CandidateSet&                                      set,
    TranspositionTable*                                table,
    const std::function<void(int game, size_t added)>& gameDone = {});

}  // namespace pentad::book_builder
