// The book lookup: symmetries, frame placement, stone counts and malformed blocks.

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "book/book.h"
#include "book/book_text.h"

namespace pentad {
namespace {

using Stones = std::vector<std::pair<int, int>>;  // (column, row) on the board

// MoveList and Board as the turn driver records them: each colour in increasing cell order.
void SetStones(Engine& e, const Stones& blacks, const Stones& whites) {
    std::vector<int> cells[2];
    for (auto [x, y] : blacks)
        cells[0].push_back(CellOf(x, y));
    for (auto [x, y] : whites)
        cells[1].push_back(CellOf(x, y));
    for (auto& colour : cells)
        std::sort(colour.begin(), colour.end());
    for (auto& cell : e.Board)
        cell = EMPTY;
    e.MoveList[0] = int16_t(cells[0].size() + cells[1].size());
    for (size_t i = 0; i < cells[0].size(); ++i) {
        e.MoveList[2 * i + 1] = int16_t(cells[0][i]);
        e.Board[cells[0][i]]  = BLACK;
    }
    for (size_t i = 0; i < cells[1].size(); ++i) {
        e.MoveList[2 * i + 2] = int16_t(cells[1][i]);
        e.Board[cells[1][i]]  = WHITE;
    }
    e.MoveNumber = e.MoveList[0] + 1;
}

std::unique_ptr<Engine> EngineWithBook(const uint8_t* book, size_t size) {
    auto e = std::make_unique<Engine>();
    LoadBook(*e, book, size);
    return e;
}

std::unique_ptr<Engine> EngineWithEmbeddedBook() {
    return EngineWithBook(EmbeddedBook(), EmbeddedBookSize());
}

TEST(BookTransform, ImagesOfOneCell) {
    // (2, 5) under each symmetry, and the inverses of the quarter turns.
    const int expected[8] = {CellOf(2, 5), CellOf(5, 17), CellOf(17, 14), CellOf(14, 2),
        CellOf(2, 14), CellOf(14, 17), CellOf(17, 5), CellOf(5, 2)};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(TransformCell(CellOf(2, 5), t), expected[t]) << "t " << t;
    EXPECT_EQ(TransformCell(CellOf(2, 5), -1), expected[3]);
    EXPECT_EQ(TransformCell(CellOf(2, 5), -3), expected[1]);
    for (int t : {8, -8, 100, -100})
        EXPECT_EQ(TransformCell(CellOf(2, 5), t), -1) << "t " << t;
    EXPECT_EQ(TransformCell(-1, 0), -1);
    EXPECT_EQ(TransformCell(400, 0), -1);
}

TEST(BookTransform, EveryCellRoundTripsAndEachMapIsABijection) {
    for (int t = 0; t < 8; ++t) {
        std::vector<bool> hit(CELL_NB, false);
        for (int cell = 0; cell < CELL_NB; ++cell) {
            const int image = TransformCell(int16_t(cell), t);
            ASSERT_GE(image, 0);
            ASSERT_LT(image, CELL_NB);
            EXPECT_FALSE(hit[image]) << "t " << t << " cell " << cell;
            hit[image] = true;
            EXPECT_EQ(TransformCell(int16_t(image), -t), cell) << "t " << t;
        }
    }
}

// A block from text records (sorted, canonical, terminated).
std::vector<uint8_t> BlockOf(std::string_view text) {
    std::vector<BookTextError> errors;
    auto                       records = ParseBookText(text, errors);
    EXPECT_TRUE(errors.empty()) << errors.front().what;
    SortBookRecords(records);
    return EncodeBook(records);
}

// The two centre records the format is described with; the built-in book is the builder's to
// fill, so the lookup's cases use these.
std::vector<uint8_t> CentreRecords() { return BlockOf("8,8 7,7 -> 9,7\n8,8 8,7 -> 9,7\n"); }

TEST(BookLookup, CentreRecordsEncodeAsDescribedAndTheBuiltInBookIsBookTxt) {
    const std::vector<uint8_t> first = {3, 0x88, 0x77, 0x79, 3, 0x88, 0x78, 0x79, 255};
    EXPECT_EQ(CentreRecords(), first);

    // The embedded block is resources/book.txt as the build compiles it.
    std::ifstream     in(std::string(PENTAD_SOURCE_DIR) + "/resources/book.txt");
    std::stringstream text;
    text << in.rdbuf();
    const auto fromText = BlockOf(text.str());
    EXPECT_TRUE(std::equal(
        fromText.begin(), fromText.end(), EmbeddedBook(), EmbeddedBook() + EmbeddedBookSize()));
    EXPECT_EQ(EmbeddedBook()[EmbeddedBookSize() - 1], 255);
    EXPECT_LT(EmbeddedBookSize(), 65536u);
}

TEST(BookLookup, PositionsAgainstTheCentreRecords) {
    struct Case {
        const char* name;
        Stones      blacks, whites;
        int         expected;
    };

    const Case cases[] = {
        {"first record, t = 0, frame origin (2, 2)", {{9, 9}}, {{8, 8}}, CellOf(10, 8)},
        {"turned a quarter: t = 3 before the mirror t = 4", {{9, 10}}, {{8, 11}}, CellOf(8, 9)},
        {"second record", {{9, 9}}, {{9, 8}}, CellOf(10, 8)},
        {"frame at the left edge", {{7, 9}}, {{6, 8}}, CellOf(8, 8)},
        {"frame would overhang the left edge", {{6, 9}}, {{5, 8}}, -1},
        {"frame at the right edge", {{12, 9}}, {{11, 8}}, CellOf(13, 8)},
        {"frame would overhang the right edge", {{13, 9}}, {{12, 8}}, -1},
        {"one stone", {{9, 9}}, {}, -1},
        {"odd count, White to move", {{9, 9}, {10, 10}}, {{8, 8}}, -1},
        {"no such position", {{9, 9}}, {{3, 3}}, -1},
    };
    const auto block = CentreRecords();
    for (const auto& c : cases) {
        auto e = EngineWithBook(block.data(), block.size());
        SetStones(*e, c.blacks, c.whites);
        EXPECT_EQ(BookLookup(*e), c.expected) << c.name;
    }
}

// On a smaller board the symmetries are those of its square, and the 15 x 15 frame must lie on it:
// on 15 x 15 in one place only, so a record's anchor stone must stand where the frame puts it.
TEST(BookLookup, SmallerBoards) {
    for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; ++size)
        for (int t = 0; t < 8; ++t) {
            std::vector<bool> hit(CELL_NB, false);
            for (int cell = 0; cell < CELL_NB; ++cell) {
                const int  image = TransformCell(int16_t(cell), t, size);
                const bool on    = XOf(cell) < size && YOf(cell) < size;
                ASSERT_EQ(image >= 0, on) << "size " << size << " t " << t << " cell " << cell;
                if (!on)
                    continue;
                ASSERT_TRUE(XOf(image) < size && YOf(image) < size);
                EXPECT_FALSE(hit[image]) << "size " << size << " t " << t << " cell " << cell;
                hit[image] = true;
                EXPECT_EQ(TransformCell(int16_t(image), -t, size), cell);
            }
        }
    EXPECT_EQ(TransformCell(CellOf(2, 5), 1, 15), CellOf(5, 12));
    EXPECT_EQ(TransformCell(CellOf(2, 5), 2, 15), CellOf(12, 9));

    struct Case {
        const char* name;
        int         size;
        Stones      blacks, whites;
        int         expected;
    };

    const Case cases[] = {
        {"15: the only frame placement, t = 0", 15, {{7, 7}}, {{6, 6}}, CellOf(8, 6)},
        {"15: second record", 15, {{7, 7}}, {{7, 6}}, CellOf(8, 6)},
        {"15: the half turn of the 15 board", 15, {{7, 7}}, {{8, 8}}, CellOf(6, 8)},
        {"15: the frame would overhang", 15, {{9, 9}}, {{8, 8}}, -1},
        {"15: the same shape one cell off the centre", 15, {{8, 7}}, {{7, 6}}, -1},
        {"16: frame origin (1, 1)", 16, {{8, 8}}, {{7, 7}}, CellOf(9, 7)},
        {"16: the frame would overhang", 16, {{9, 9}}, {{8, 8}}, -1},
        {"20: as before", 20, {{9, 9}}, {{8, 8}}, CellOf(10, 8)},
    };
    const auto block = CentreRecords();
    for (const auto& c : cases) {
        auto e       = EngineWithBook(block.data(), block.size());
        e->BoardSize = c.size;
        SetStones(*e, c.blacks, c.whites);
        EXPECT_EQ(BookLookup(*e), c.expected) << c.name;
    }
}

TEST(BookLookup, FiftyStonesAnswerAndMoreDoNot) {
    // 25 Black stones fill frame rows 1 to 5, 25 White stones rows 6 to 10 (columns 1 to 5);
    // with the frame in the board's corner, frame (c, r) is board (c - 1, r - 1).
    std::string text;
    Stones      blacks, whites;
    for (int i = 0; i < 25; ++i) {
        const int c = i % 5 + 1, r = i / 5 + 1;
        text += std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(c) + ","
              + std::to_string(r + 5) + " ";
        blacks.push_back({c - 1, r - 1});
        whites.push_back({c - 1, r + 4});
    }
    const auto block = BlockOf("8,8 7,7 -> 9,7\n" + text + "-> 15,15\n");
    auto       e     = EngineWithBook(block.data(), block.size());
    SetStones(*e, blacks, whites);
    EXPECT_EQ(BookLookup(*e), CellOf(14, 14));

    blacks.push_back({19, 19});  // 51 stones: no answer, whatever the book holds
    SetStones(*e, blacks, whites);
    EXPECT_EQ(BookLookup(*e), -1);

    // 34 to 50 stones against the embedded book: the walk reaches the terminator.
    auto embedded = EngineWithEmbeddedBook();
    for (int n : {34, 50}) {
        Stones b(blacks.begin(), blacks.begin() + n / 2), w(whites.begin(), whites.begin() + n / 2);
        SetStones(*embedded, b, w);
        EXPECT_EQ(BookLookup(*embedded), -1) << n;
    }
}

TEST(BookLookup, StonesOutsideTheFrameNeverMatch) {
    // White's frame point at column 1 (or 15) equals, as a number, a point in column 17 of the
    // row above (or column -1 of the row below): such stones must not match.
    const auto block = BlockOf("8,8 1,9 -> 9,8\n"
                               "8,8 15,7 -> 9,8\n");
    auto       e     = EngineWithBook(block.data(), block.size());

    struct Case {
        Stones blacks, whites;
        int    expected;
    };

    const Case cases[] = {
        {{{10, 9}}, {{3, 10}}, CellOf(11, 9)},  // frame origin (3, 2): column 1, row 9
        {{{10, 9}}, {{19, 9}}, -1},             // column 17 of row 8
        {{{9, 9}}, {{16, 8}}, CellOf(10, 9)},   // frame origin (2, 2): column 15, row 7
        {{{9, 9}}, {{0, 9}}, -1},               // column -1 of row 8
    };
    for (const auto& c : cases) {
        SetStones(*e, c.blacks, c.whites);
        EXPECT_EQ(BookLookup(*e), c.expected)
            << c.blacks[0].first << "," << c.blacks[0].second << " / " << c.whites[0].first << ","
            << c.whites[0].second;
    }
}

TEST(BookLookup, CanonicalOrderIsRebuiltFromTheBoard) {
    const auto block = BlockOf("8,8 7,7 -> 9,7\n"
                               "9,9 6,6 5,5 10,10 -> 4,4\n");
    auto       e     = EngineWithBook(block.data(), block.size());
    // With the frame origin at (2, 2): Black on (6,6) and (10,10), White on (7,7) and (11,11),
    // the reply (5,5). MoveList lists each colour out of cell order on purpose.
    SetStones(*e, {{6, 6}, {10, 10}}, {{7, 7}, {11, 11}});
    std::swap(e->MoveList[1], e->MoveList[3]);
    std::swap(e->MoveList[2], e->MoveList[4]);
    EXPECT_EQ(BookLookup(*e), CellOf(5, 5));
}

TEST(BookLookup, EarliestRecordWinsWithinOneSymmetry) {
    const uint8_t block[] = {3, 0x88, 0x77, 0x79, 3, 0x88, 0x77, 0x97, 255};
    auto          e       = EngineWithBook(block, sizeof block);
    SetStones(*e, {{9, 9}}, {{8, 8}});
    EXPECT_EQ(BookLookup(*e), CellOf(10, 8));
}

TEST(BookLookup, NoBookOrMalformedBlocksAnswerNothing) {
    struct Case {
        std::vector<uint8_t> block;
        bool                 fourStones;  // else the first record's position
    };

    const Case cases[] = {
        {{}, false}, {{3, 0x88, 0x77}, false},  // record cut short
        {{3, 0x88, 0x77, 0x79}, true},          // no terminator: the walk ends with the block
        {{0, 0, 0, 1, 0x88}, false},            // lengths too short to hold a position
        {{3, 0x88, 0x77, 0x00, 255}, false},    // reply off the frame
    };
    for (const auto& c : cases) {
        // An exact-size heap copy, so that the sanitizers catch a read past the end.
        const size_t size = c.block.size();
        auto         copy = std::make_unique<uint8_t[]>(size ? size : 1);
        std::copy(c.block.begin(), c.block.end(), copy.get());
        auto e = EngineWithBook(size ? copy.get() : nullptr, size);
        if (c.fourStones)
            SetStones(*e, {{9, 9}, {10, 10}}, {{8, 8}, {11, 11}});
        else
            SetStones(*e, {{9, 9}}, {{8, 8}});
        EXPECT_EQ(BookLookup(*e), -1) << size;
    }

    auto e = EngineWithEmbeddedBook();
    SetStones(*e, {{9, 9}}, {{8, 8}});
    ReleaseBook(*e);
    EXPECT_EQ(BookLookup(*e), -1);
    std::vector<uint8_t> huge(65536, 255);
    huge[0] = 3, huge[1] = 0x88, huge[2] = 0x77, huge[3] = 0x79;
    LoadBook(*e, huge.data(), huge.size());  // too large for its 16-bit size: no book
    EXPECT_EQ(BookLookup(*e), -1);
}

TEST(BookLookup, MalformedMoveListAnswersNothing) {
    auto e = EngineWithEmbeddedBook();
    SetStones(*e, {{9, 9}}, {{8, 8}});
    e->MoveList[2] = e->MoveList[1];  // two entries on one cell
    EXPECT_EQ(BookLookup(*e), -1);
    e->MoveList[2] = 400;  // off the board
    EXPECT_EQ(BookLookup(*e), -1);
}

}  // namespace
}  // namespace pentad
