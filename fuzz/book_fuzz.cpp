// Fuzz target: arbitrary opening book blocks through the checker of `pentad-book check` and through
// BookLookup, with arbitrary positions.
//
// Input: byte 0 gives the number of stones (low six bits) and the mode: bit 6 fills MoveList with
// raw 16-bit values, as no caller does, else the stones are cells of a board in the order the
// turn driver lists them; bit 7 instead looks up a record of the block itself. Byte 1 picks the
// record and its place on the board. Two bytes per stone follow, then the book block.

#include <algorithm>
#include <memory>
#include <vector>

#include "book/book.h"
#include "book/book_check.h"
#include "book/book_format.h"
#include "fuzz_check.h"

namespace {

using namespace pentad;

enum Mode : uint8_t {
    RAW_MOVE_LIST = 0x40,
    PROBE_RECORD  = 0x80,
};

Engine& LookupEngine() {
    static auto engine = std::make_unique<Engine>();  // the lookup needs no start-up
    return *engine;
}

// MoveList as the turn driver fills it from a board: each colour's stones in increasing cell order,
// Black's in the odd entries and White's in the even ones.
void ListStones(Engine& e, const uint8_t* board) {
    int blacks = 0, whites = 0;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (board[cell] == BLACK)
            e.MoveList[2 * ++blacks - 1] = int16_t(cell);
        else if (board[cell] == WHITE)
            e.MoveList[2 * ++whites] = int16_t(cell);
    }
    e.MoveList[0] = int16_t(blacks + whites);
}

// Offsets of the walkable records of a block the checker accepts.
std::vector<size_t> RecordOffsets(const uint8_t* book, size_t size) {
    std::vector<size_t> offsets;
    for (size_t pos = 0; pos < size && book[pos] != BOOK_TERMINATOR; pos += book[pos] + 1u)
        offsets.push_back(pos);
    return offsets;
}

// A record of a sound book laid on the board with its frame at (ox, oy), under symmetry t: the
// lookup must find it, and without a symmetry it must answer exactly the record's reply (the
// checker allows no second record with the same position, turned or not).
void ProbeRecord(const uint8_t* book, size_t size, uint8_t pick) {
    const std::vector<size_t> offsets = RecordOffsets(book, size);
    if (offsets.empty())
        return;
    const uint8_t* rec = book + offsets[pick % offsets.size()];
    const int      n = rec[0] - 1, ox = (pick >> 2) % 6, oy = (pick >> 4) % 6, t = pick % 8;
    auto           cellOf = [&](uint8_t point) {
        return TransformCell(
                      int16_t(CellOf(ox + FrameColumn(point) - 1, oy + FrameRow(point) - 1)), t);
    };
    uint8_t board[CELL_NB] = {};
    for (int k = 1; k <= n; ++k)
        board[cellOf(rec[k])] = k % 2 ? BLACK : WHITE;
    Engine& e = LookupEngine();
    ListStones(e, board);
    const int reply = BookLookup(e);
    FUZZ_CHECK(reply >= 0 && board[reply] == EMPTY, "a record of a sound book is not found");
    if (t == 0)
        FUZZ_CHECK(reply == cellOf(rec[n + 1]), "the lookup answers another record's reply");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const uint8_t  mode = data[0], pick = data[1];
    const int      stones   = std::min<int>(mode & 63, int((size - 2) / 2));
    const uint8_t* book     = data + 2 + 2 * stones;
    const size_t   bookSize = size - 2 - 2 * size_t(stones);

    // 1. The checker of `pentad-book check` on the block.
    const BookCheck check = CheckBook(book, bookSize);
    for (const BookProblem& problem : check.problems)
        FUZZ_CHECK(!DescribeProblem(problem).empty(), "a problem without a description");

    // 2. The lookup on the block, with the book copied so that a read past its end is caught.
    const std::vector<uint8_t> copy(book, book + bookSize);
    Engine&                    e = LookupEngine();
    LoadBook(e, copy.data(), copy.size());
    if ((mode & PROBE_RECORD) && check.Ok()) {
        ProbeRecord(copy.data(), copy.size(), pick);
    } else {
        uint8_t board[CELL_NB] = {};
        if (mode & RAW_MOVE_LIST) {
            e.MoveList[0] = int16_t(stones);
            for (int k = 1; k <= stones; ++k)
                e.MoveList[k] = int16_t(data[2 * k] << 8 | data[2 * k + 1]);
        } else {
            for (int k = 1; k <= stones; ++k) {
                const int cell = (data[2 * k] << 8 | data[2 * k + 1]) % CELL_NB;
                if (board[cell] == EMPTY)
                    board[cell] = k % 2 ? BLACK : WHITE;
            }
            ListStones(e, board);
        }
        const int reply = BookLookup(e);
        FUZZ_CHECK(reply >= -1 && reply < CELL_NB, "a reply off the board");
        if (check.Ok() && !(mode & RAW_MOVE_LIST))
            FUZZ_CHECK(reply < 0 || board[reply] == EMPTY, "a sound book answers a taken cell");
    }
    ReleaseBook(e);
    return 0;
}
