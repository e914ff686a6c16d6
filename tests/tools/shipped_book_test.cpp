// The shipped book: on a sample of its records the engine takes the book hit and plays the stored
// reply, in the time a game gives it.

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "board/random.h"
#include "book/book.h"
#include "book/book_format.h"
#include "book_builder/position.h"
#include "book_builder/solve.h"
#include "driver/move_choice.h"
#include "search/transposition_table.h"

namespace pentad::book_builder {
namespace {

// A few records spread over the built-in book, of 8 to 12 stones where it has such: the search
// still has a choice there, and it is short.
std::vector<const uint8_t*> SampleRecords() {
    std::vector<const uint8_t*> all, middle;
    const uint8_t*              book = EmbeddedBook();
    for (size_t pos = 0; book && book[pos] != BOOK_TERMINATOR; pos += book[pos] + 1u) {
        all.push_back(book + pos);
        if (book[pos] - 1 >= 8 && book[pos] - 1 <= 12)
            middle.push_back(book + pos);
    }
    const auto&                 from = middle.empty() ? all : middle;
    std::vector<const uint8_t*> sample;
    const size_t                wanted = 3;
    for (size_t k = 0; k < wanted && k < from.size(); ++k)
        sample.push_back(from[k * from.size() / wanted]);
    return sample;
}

TEST(ShippedBook, SampleRecordsArePlayedWithTheBookHitInAGamesTime) {
    const std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    ASSERT_TRUE(table);
    const auto sample = SampleRecords();
    ASSERT_FALSE(sample.empty());
    for (const uint8_t* record : sample) {
        const int         n = record[0] - 1;
        const FrameStones stones(record + 1, record + 1 + n);
        // The solve seed and another: the hit plays the first root candidate, whatever the seed.
        for (uint32_t seed : {SOLVE_SEED, 7u}) {
            auto e = std::make_unique<Engine>();
            SetRandomSeed(*e, seed);
            PlaceInBoardText(stones, e->BoardText);
            // The limits of a game without timeouts.dat, on the real clock.
            e->MoveTimeLimit  = 30;
            e->MatchTimeLeft  = 180'000;
            e->Table          = table.get();
            const auto choice = ChooseMove(*e);
            EXPECT_TRUE(choice.summary.bookHit) << FormatStones(stones) << " seed " << seed;
            EXPECT_EQ(choice.move, BoardCellOf(record[n + 1]))
                << FormatStones(stones) << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace pentad::book_builder
