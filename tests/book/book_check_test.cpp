// The book checker on the built-in book and on damaged copies of a small valid book.

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_check.h"

namespace pentad {
namespace {

// Records at offsets 0, 4 and 8, the terminator at 14.
const std::vector<uint8_t> VALID = {
    3,
    0x88,
    0x77,
    0x79,  // record 1
    3,
    0x88,
    0x78,
    0x79,  // record 2
    5,
    0x77,
    0x66,
    0x99,
    0x88,
    0x55,  // record 3: Black 0x77 0x99, White 0x66 0x88
    255,
};

TEST(BookCheck, BuiltInAndSmallBooksPass) {
    const BookCheck builtIn = CheckBook(EmbeddedBook(), EmbeddedBookSize());
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // for a book that passes and has no problem to show.
    EXPECT_TRUE(builtIn.Ok()) << DescribeProblem(builtIn.problems.front());
    EXPECT_GE(builtIn.records, 2);

    const BookCheck small = CheckBook(VALID.data(), VALID.size());
    EXPECT_TRUE(small.Ok()) << DescribeProblem(small.problems.front());
    EXPECT_EQ(small.records, 3);

    // A lone terminator is a valid book of no records; a block of no bytes at all is a fault, as
    // the next test shows.
    const uint8_t empty[] = {255};
    EXPECT_TRUE(CheckBook(empty, 1).Ok());
}

TEST(BookCheck, DamagedCopiesNameTheFirstFaultAndWhere) {
    struct Case {
        const char*                                name;
        std::function<void(std::vector<uint8_t>&)> damage;
        // Records count from 1. 0 marks a fault of the block as a whole, such as its size or its
        // terminator.
        int                                        record;
        size_t                                     offset;
        const char*                                what;
    };

    using Block        = std::vector<uint8_t>;
    // A bad point is reported at its own byte, a repeated position at its record's length byte.
    // Swapping b[9] and b[11] leaves Black with 0x99 then 0x77, so the second stone, at 11, is the
    // one out of order. White 0x99 beside Black 0x88 is record 1 after a half turn; Black 0x99
    // with White 0x88 is record 1 moved by one column and one row.
    const Case cases[] = {
        {"terminator dropped", [](Block& b) { b.pop_back(); }, 0, 14, "terminator"},
        {"byte after the terminator", [](Block& b) { b.push_back(3); }, 0, 15,
            "follow the terminator"},
        {"empty file", [](Block& b) { b.clear(); }, 0, 0, "terminator"},
        {"even length byte", [](Block& b) { b[4] = 4; }, 2, 4, "length byte 4"},
        {"length byte 1", [](Block& b) { b[4] = 1; }, 2, 4, "length byte 1"},
        {"cut inside a record", [](Block& b) { b.resize(12); }, 3, 8, "block ends"},
        {"long record first",
            [](Block& b) {
                // The length byte does not count itself: length 5 fills offsets 0 to 5, so the
                // shorter record that breaks the order is record 2 at offset 6.
                b = {5, 0x77, 0x66, 0x99, 0x88, 0x55, 3, 0x88, 0x77, 0x79, 255};
            },
            2, 6, "sorted by length"},
        {"Black out of order", [](Block& b) { std::swap(b[9], b[11]); }, 3, 11,
            "Black's stones are out of canonical order"},
        {"White out of order", [](Block& b) { std::swap(b[10], b[12]); }, 3, 12,
            "White's stones are out of canonical order"},
        {"two Black stones on one point", [](Block& b) { b[11] = 0x77; }, 3, 11, "two Black"},
        {"zero column", [](Block& b) { b[2] = 0x70; }, 1, 2, "no frame point"},
        {"zero row", [](Block& b) { b[3] = 0x09; }, 1, 3, "no frame point"},
        {"reply on a stone", [](Block& b) { b[3] = 0x77; }, 1, 3, "lies on a stone"},
        {"point of both colours", [](Block& b) { b[10] = 0x77; }, 3, 10,
            "a Black and a White stone"},
        {"position twice", [](Block& b) { b[6] = 0x77; }, 2, 4, "same position as record 1"},
        {"position twice, turned", [](Block& b) { b[6] = 0x99; }, 2, 4, "turned, mirrored"},
        {"position twice, shifted", [](Block& b) { b[5] = 0x99, b[6] = 0x88, b[7] = 0x55; }, 2, 4,
            "turned, mirrored"},
        {"too large", [](Block& b) { b.resize(65536, 255); }, 0, 65535, "below 65,536"},
    };
    for (const auto& c : cases) {
        // Each case damages its own copy, so the offsets can be worked out from VALID alone.
        std::vector<uint8_t> block = VALID;
        c.damage(block);
        const BookCheck check = CheckBook(block.data(), block.size());
        // This must end the test on failure, because front() below needs at least one problem.
        ASSERT_FALSE(check.Ok()) << c.name;
        // One damaged byte can upset later checks too, so only the first problem is compared.
        const BookProblem& first = check.problems.front();
        EXPECT_EQ(first.record, c.record) << c.name;
        EXPECT_EQ(first.offset, c.offset) << c.name;
        EXPECT_NE(first.what.find(c.what), std::string::npos) << c.name << ": " << first.what;
    }
}

TEST(BookCheck, DescriptionsGiveOffsetAndRecord) {
    EXPECT_EQ(DescribeProblem({3, 11, "x"}), "byte offset 11 (record 3): x");
    EXPECT_EQ(DescribeProblem({0, 14, "y"}), "byte offset 14: y");
    // The high four bits are the row and the low four the column, so 0x79 is written 9,7 in the
    // text form.
    EXPECT_EQ(DescribePoint(0x79), "0x79 (column 9, row 7)");
}

}  // namespace
}  // namespace pentad
