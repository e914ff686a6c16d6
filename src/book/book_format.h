#pragma once
// The byte layout of the opening book block, shared by the engine, the book compiler and checker.
//
// The block is a sequence of records followed by one terminator byte. A record of n stones is
// n + 2 bytes: the length n + 1, the stones in canonical order (Black's first stone, the anchor,
// then White, Black, White, ... alternating; each colour in ascending byte order), the reply.
// Records are sorted by length. Stones and reply are frame points of a 15 x 15 frame.
//
// This header is used by the host-side book compiler too, so it depends on nothing else.

#include <cstddef>
#include <cstdint>

namespace pentad {

constexpr uint8_t BOOK_TERMINATOR = 255;
constexpr size_t  BOOK_SIZE_LIMIT = 65536;  // the block size is held in 16 bits: it stays below
constexpr int     FRAME_SIZE      = 15;
constexpr int     BOOK_MIN_STONES = 2;
constexpr int     BOOK_MAX_STONES = 50;  // the lookup answers only for 2 to 50 stones

// Frame point: high nibble the frame row, low nibble the frame column, both 1..15 (1 = the top
// row or the left column). A zero nibble is no point of the frame.
constexpr uint8_t FramePoint(int column, int row) { return uint8_t(row * 16 + column); }

constexpr int FrameRow(uint8_t point) { return point >> 4; }

constexpr int FrameColumn(uint8_t point) { return point & 15; }

constexpr bool IsFramePoint(uint8_t point) {
    return FrameRow(point) >= 1 && FrameColumn(point) >= 1;
}

}  // namespace pentad
