#pragma once
// Positions of the book builder: stones in the 15 x 15 frame, as a book record holds them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pentad::book_builder {

// Frame points in the canonical order of a record: Black, White, Black, ..., each colour in
// ascending order. Two positions are the same position exactly when these are equal.
using FrameStones = std::vector<uint8_t>;

// Where the builder puts the frame on the board to search a position: frame column and row 1 on
// board column and row 2, so the frame's centre (8, 8) lies on the board's (9, 9).
constexpr int SOLVE_ORIGIN = 2;

// The stones (board cells) placed in the frame with their bounding box centred; false when the
// box is wider or taller than the frame.
bool CentreInFrame(std::vector<int> blacks, std::vector<int> whites, FrameStones& stones);

// The first `count` moves of a game (Black first, colours alternating), centred as above.
bool CentreMovesInFrame(const std::vector<int>& moves, int count, FrameStones& stones);

// Stones in canonical order from points in alternating colours, each colour in any order.
FrameStones Canonical(const std::vector<uint8_t>& alternating);

// The board cell of a frame point at the solve placement, and back (0 for a cell off the frame).
int     BoardCellOf(uint8_t point);
uint8_t FramePointOf(int cell);

// Fills a BoardText ("X" Black, "O" White, "-" empty) with the stones at the solve placement.
void PlaceInBoardText(const FrameStones& stones, char* boardText);

// "8,8 7,7": the points in canonical order. Parsing takes the points of a position in alternating
// colours and gives them in canonical order; false unless all tokens are frame points and the
// stones are an even number from 2 to 50 on distinct points.
std::string FormatStones(const FrameStones& stones);
bool        ParseStones(std::string_view text, FrameStones& stones);

}  // namespace pentad::book_builder
