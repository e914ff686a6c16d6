// The admission rule of the book for one position.

#include "book_builder/solve.h"

#include <ctime>
#include <memory>

#include "board/random.h"
#include "book/book_text.h"
#include "driver/move_choice.h"
#include "no_deadline.h"

namespace pentad::book_builder {

namespace {

// The move of the full schedule without a deadline, with the given book block; -1 when the
// choice failed. `hit` tells whether the book hit was taken.
int SearchedMove(const FrameStones& stones,
    const std::vector<uint8_t>&     book,
    TranspositionTable*             table,
    bool&                           hit) {
    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, SOLVE_SEED);
    PlaceInBoardText(stones, e->BoardText);
    ManualClock clock;
    tools::RemoveDeadline(*e, clock);
    e->Table          = table;
    const auto choice = ChooseMoveWithBook(*e, book.empty() ? nullptr : book.data(), book.size());
    hit               = choice.summary.bookHit;
    return choice.status == ChoiceStatus::OK ? choice.move : -1;
}

}  // namespace

Solution SolvePosition(const FrameStones& stones, TranspositionTable* table) {
    const std::clock_t start = std::clock();
    Solution           solution;
    solution.stones   = stones;
    bool      hit     = false;
    const int move    = SearchedMove(stones, {}, table, hit);
    solution.searched = move >= 0 ? FramePointOf(move) : 0;
    if (solution.searched) {
        BookTextRecord record;
        record.stones      = stones;
        record.reply       = solution.searched;
        const int bookMove = SearchedMove(stones, EncodeBook({record}), table, hit);
        solution.bookMove  = hit && bookMove >= 0 ? FramePointOf(bookMove) : 0;
        solution.admitted  = hit && bookMove == move;
    }
    solution.cpuMs = int64_t(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
    return solution;
}

}  // namespace pentad::book_builder
