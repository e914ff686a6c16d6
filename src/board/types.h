#pragma once
// Core types and constants shared by every subsystem.

#include <cstdint>

namespace pentad {

// A cell of the 20 x 20 board, y * 20 + x. Cells live in 16-bit lists, so the alias stays 16 bits.
using CellIndex = int16_t;

// Stone codes: the numeric values are load-bearing (Board holds them, 3 - c is the opponent,
// the Zobrist keys are indexed colour * 400 + cell).
enum Colour : int32_t {
    EMPTY     = 0,
    BLACK     = 1,
    WHITE     = 2,
    COLOUR_NB = 3
};

// The Board code of a cell outside a board smaller than 20 x 20: it never holds a stone, and
// everything that looks for empty cells passes it by, as it passes a stone.
constexpr int32_t OFF_BOARD = 3;

constexpr Colour Opponent(Colour c) { return Colour(3 - c); }

constexpr int BOARD_SIZE     = 20;  // the width of the cell numbering and of the largest board
constexpr int MIN_BOARD_SIZE = 15;  // smaller boards use the n x n corner of the numbering
constexpr int CELL_NB        = 400;
constexpr int DIRECTION_NB   = 4;
constexpr int CODE_NB        = 6561;  // 3^8 line codes
constexpr int WINDOW_NB      = 1152;  // 320 horizontal + 320 vertical + 2 * 256 diagonal

// Per-cell arrays with a sentinel have one more entry.
constexpr int CELL_SENTINEL = 400;

constexpr int NOT_ALIGNED = 21;  // CellRelation distance of two cells on no common line

constexpr CellIndex CellOf(int x, int y) { return CellIndex(y * BOARD_SIZE + x); }

constexpr int XOf(int cell) { return cell % BOARD_SIZE; }

constexpr int YOf(int cell) { return cell / BOARD_SIZE; }

// Threat levels: a class byte is 10 * primary level + secondary level.
constexpr int Level(int cls) { return cls / 10; }

constexpr int SecondaryLevel(int cls) { return cls % 10; }

// Score scale of the search, anchored at 32000.
constexpr int32_t WIN_SCORE = 32000;
constexpr int32_t SCORE_CAP = 31999;

}  // namespace pentad
