// The collect step: candidate positions from the built-in book and from self-play games.

#include "book_builder/collect.h"

#include "bench_positions.h"
#include "board/engine.h"
#include "book/book.h"
#include "book/book_format.h"
#include "driver/engine_setup.h"

namespace pentad::book_builder {

namespace {

// Fills a candidate set from three sources in a fixed order: the embedded book's records, the
// bench suite as exclusions, and even-length openings of self-play games. Collect runs the steps,
// and the shared CandidateSet drops repeats, so each later step sees what the earlier ones marked.
// Stones go in as frame coordinates, which the book block already holds and which boards and games
// reach by centring.
void AddBookPositions(CandidateSet& set) {
    const uint8_t* block = EmbeddedBook();
    const size_t   size  = EmbeddedBookSize();
    for (size_t pos = 0; pos < size && block[pos] != BOOK_TERMINATOR; pos += block[pos] + 1u) {
        const int n = block[pos] - 1;
        // A record is its length byte, n stones and a reply, n + 2 bytes: a length of 5 means 4
        // stones and 6 bytes. One that would run past the block ends the walk.
        if (pos + size_t(n) + 2 > size)
            break;
        set.Add(FrameStones(block + pos + 1, block + pos + 1 + n));
    }
}

void ExcludeBenchPositions(CandidateSet& set) {
    for (const auto& position : bench::BENCH_POSITIONS) {
        size_t rows = 0;  // the rows after the last drawn one are null
        while (rows < size_t(BOARD_SIZE) && position.rows[rows])
            ++rows;
        char board[CELL_NB];
        DrawBoardText(board, position.rows, rows);
        std::vector<int> colour[2];
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (board[cell] != '-')
                colour[board[cell] == 'O'].push_back(cell);
        FrameStones  stones;
        const size_t n = colour[0].size() + colour[1].size();
        // Candidates have equal counts, Black being to move, so an uneven or larger bench position
        // could never match one.
        if (colour[0].size() == colour[1].size() && n <= size_t(CANDIDATE_MAX_STONES)
            && CentreInFrame(colour[0], colour[1], stones))
            set.Exclude(stones);
    }
}

}  // namespace

void Collect(const CollectSettings&                    settings,
    CandidateSet&                                      set,
    TranspositionTable*                                table,
    const std::function<void(int game, size_t added)>& gameDone) {
    const size_t before = set.List().size();
    AddBookPositions(set);
    // Must follow the book: Exclude does not unlist a position, but run first it would make Add
    // refuse the book's own copy.
    ExcludeBenchPositions(set);
    for (int game = 0; game < settings.games; ++game) {
        const auto moves = PlayGame(settings.play, game, table);
        // A game of 9 moves gives its first 2, 4, 6 and 8 moves; openings shared between games are
        // listed once.
        for (int n = CANDIDATE_MIN_STONES; n <= int(moves.size()) && n <= CANDIDATE_MAX_STONES;
             n += 2) {
            FrameStones stones;
            if (CentreMovesInFrame(moves, n, stones))
                set.Add(stones);
        }
        // `before` was taken ahead of the book step, so the number includes the book's new
        // positions.
        if (gameDone)
            gameDone(game, set.List().size() - before);
    }
}

}  // namespace pentad::book_builder
