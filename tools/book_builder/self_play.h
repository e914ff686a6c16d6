#pragma once
// Self-play games of the engine from random openings, the source of the book's candidates.

#include <cstdint>
#include <vector>

#include "search/transposition_table.h"

namespace pentad::book_builder {

struct SelfPlaySettings {
    uint32_t seed       = 1;  // with the game number, fixes the opening and every move
    int      iterations = 2;  // per move: the first iterations of the deepening, not a clock,
                              // so the games are the same on any machine
    int maxStones = 32;
};

// Opening stones: 1 to 3, drawn on empty cells with column and row 7 to 12 (near the centre),
// Black first.
constexpr int OPENING_LOW = 7, OPENING_HIGH = 12, OPENING_MAX_STONES = 3;

// The moves of game number `game` (cells, Black first): the drawn opening, then the engine's
// moves for both sides, without a book, until a five or maxStones stones. A move that makes five
// is not included: the game's positions are those the engine still had to play in.
std::vector<int> PlayGame(const SelfPlaySettings& settings, int game, TranspositionTable* table);

// Whether the stone on `cell` of BoardText ("X"/"O") is part of five or more in a row.
bool MakesFive(const char* boardText, int cell);

}  // namespace pentad::book_builder
