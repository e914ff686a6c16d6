// The opening book lookup under the eight symmetries of the board.

#include "book/book.h"

#include "book/book_format.h"

namespace pentad {

// The block the build compiles from resources/book.txt into book_data.cpp.
extern const uint8_t JAPANESE[];
extern const size_t  JAPANESE_SIZE;

namespace {

// Fills BookGrid with the position of MoveList under symmetry t and lists its stones in
// canonical order in BookMoveList. False when the position cannot be a book position: a cell off
// the board, or two entries on one cell (possible only for a malformed MoveList).
bool BuildBookPosition(Engine& e, int n, int t) {
    for (auto& point : e.BookGrid)
        point = EMPTY;
    for (int k = 1; k <= n; ++k) {
        const int16_t image = TransformCell(e.MoveList[k], t, e.BoardSize);
        if (image < 0)
            return false;
        e.BookGrid[image] = k % 2 ? BLACK : WHITE;
    }
    int blacks = 0, whites = 0;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (e.BookGrid[cell] == BLACK)
            e.BookMoveList[2 * ++blacks - 1] = int16_t(cell);
        else if (e.BookGrid[cell] == WHITE)
            e.BookMoveList[2 * ++whites] = int16_t(cell);
    }
    return blacks == (n + 1) / 2 && whites == n / 2;
}

// The reply of the record at rec when it holds the position of BookMoveList, with the frame
// anchored on Black's first stone; -1 otherwise.
int MatchRecord(const Engine& e, const uint8_t* rec, int n) {
    const int x0 = XOf(e.BookMoveList[1]), y0 = YOf(e.BookMoveList[1]);
    const int ox = x0 - FrameColumn(rec[1]) + 1;  // board column of frame column 1
    const int oy = y0 - FrameRow(rec[1]) + 1;
    // On 15 x 15 the frame fits in one place only, the whole board.
    const int last = e.BoardSize - FRAME_SIZE;
    if (ox < 0 || oy < 0 || ox > last || oy > last)
        return -1;  // the frame would overhang the board
    for (int k = 2; k <= n; ++k) {
        const int fx = XOf(e.BookMoveList[k]) - ox + 1;
        const int fy = YOf(e.BookMoveList[k]) - oy + 1;
        // A stone outside the frame never matches. Comparing fy * 16 + fx with the byte alone
        // would let a column of 17 to 20 (or below 0) carry into the next (previous) row.
        if (fx < 1 || fx > FRAME_SIZE || fy < 1 || fy > FRAME_SIZE || rec[k] != FramePoint(fx, fy))
            return -1;
    }
    const uint8_t reply = rec[n + 1];
    if (!IsFramePoint(reply))
        return -1;  // a malformed reply could name a cell outside the frame
    return CellOf(ox + FrameColumn(reply) - 1, oy + FrameRow(reply) - 1);
}

}  // namespace

int16_t TransformCell(int16_t cell, int t, int boardSize) {
    if (cell < 0 || cell >= CELL_NB || t < -7 || t > 7)
        return -1;
    const int x = XOf(cell), y = YOf(cell), last = boardSize - 1;
    if (x > last || y > last)
        return -1;
    if (t < 0)
        t = t >= -3 ? 4 + t : -t;  // the turns -1..-3 undo 3..1; the reflections undo themselves
    // clang-format off
    switch (t) {
    case 0:  return CellOf(x,        y);
    case 1:  return CellOf(y,        last - x);
    case 2:  return CellOf(last - x, last - y);
    case 3:  return CellOf(last - y, x);
    case 4:  return CellOf(x,        last - y);
    case 5:  return CellOf(last - y, last - x);
    case 6:  return CellOf(last - x, y);
    default: return CellOf(y,        x);
    }
    // clang-format on
}

const uint8_t* EmbeddedBook() { return JAPANESE_SIZE ? JAPANESE : nullptr; }

size_t EmbeddedBookSize() { return JAPANESE_SIZE; }

void LoadBook(Engine& e, const uint8_t* bytes, size_t size) {
    // The block is read-only and outlives the run, so the engine reads it in place.
    const bool usable = bytes && size > 0 && size < BOOK_SIZE_LIMIT;
    e.OpeningBook     = usable ? bytes : nullptr;
    e.OpeningBookSize = usable ? uint32_t(size) : 0;
}

void ReleaseBook(Engine& e) {
    e.OpeningBook     = nullptr;
    e.OpeningBookSize = 0;
}

int32_t BookLookup(Engine& e) {
    const int n = e.MoveList[0];
    if (n < BOOK_MIN_STONES || n > BOOK_MAX_STONES || !e.OpeningBook)
        return -1;

    // 1. The records of n stones start at the first record of length n + 1 or more. The walk is
    //    the same for every symmetry, and bounded by the block in case the terminator is missing.
    const uint8_t* book  = e.OpeningBook;
    const size_t   size  = e.OpeningBookSize;
    size_t         first = 0;
    while (first < size && book[first] < n)
        first += size_t(book[first]) + 1;
    if (first >= size || book[first] != n + 1)
        return -1;

    // 2. Each symmetry in turn; the lowest t, and within it the earliest record, wins.
    for (int t = 0; t < 8; ++t) {
        if (!BuildBookPosition(e, n, t))
            continue;
        for (size_t rec = first; rec + n + 2 <= size && book[rec] == n + 1; rec += n + 2) {
            const int reply = MatchRecord(e, book + rec, n);
            if (reply >= 0)
                return TransformCell(int16_t(reply), -t, e.BoardSize);
        }
    }
    return -1;
}

}  // namespace pentad
