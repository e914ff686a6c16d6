#pragma once
// The opening book: records in a 15 x 15 frame, looked up under the eight symmetries.

#include <cstddef>
#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Image of a cell under symmetry t (-7..7, negative t the inverse of -t) of the square board of
// the given size; -1 for any other t and for a cell off that board.
int16_t TransformCell(int16_t cell, int t, int boardSize = BOARD_SIZE);

// The book bytes built into the program (null and 0 when no book data is present).
const uint8_t* EmbeddedBook();
size_t         EmbeddedBookSize();

// Points the engine at a book block, which must outlive the engine's use of it. A null block, or
// one of 65,536 bytes or more (its size is held in 16 bits), means no book.
void LoadBook(Engine& e, const uint8_t* bytes, size_t size);
void ReleaseBook(Engine& e);

// Reply cell for the position in MoveList, or -1, on the engine's board: its symmetries, and the
// 15 x 15 frame wherever it fits on it. Rebuilds BookGrid and BookMoveList.
int32_t BookLookup(Engine& e);

}  // namespace pentad
