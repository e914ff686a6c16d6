// Line-pattern tables as the engine loads them from the built-in blocks.

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "patterns/pattern_tables.h"

namespace pentad {
namespace {

std::unique_ptr<Engine> LoadedEngine() {
    auto e = std::make_unique<Engine>();
    EXPECT_TRUE(LoadPatternTables(*e, EmbeddedPatternBlocks()));
    return e;
}

// The code of a line drawn from offset -4 to +4: 'X' the centre, 'x' own, 'o' opponent or edge,
// '.' empty. The cell at offset +4 - i (i <= 3) or -(i - 3) (i >= 4) is digit i.
int CodeOf(const std::string& line) {
    int code = 0, weight = 1;
    for (int digit = 0; digit < 8; ++digit, weight *= 3) {
        const int  offset = digit <= 3 ? 4 - digit : 3 - digit;
        const char ch     = line[size_t(offset + 4)];
        code += weight * (ch == 'x' ? 1 : ch == 'o' ? 2 : 0);
    }
    return code;
}

// A neighbour mask from offsets: bit 0 = +4, bit 3 = +1, bit 4 = -1, bit 7 = -4.
uint8_t MaskOf(std::initializer_list<int> offsets) {
    uint8_t mask = 0;
    for (int offset : offsets)
        mask |= uint8_t(1u << (offset > 0 ? 4 - offset : 3 - offset));
    return mask;
}

TEST(PatternTables, ClassCounts) {
    auto                     e        = LoadedEngine();
    const std::map<int, int> expected = {{0, 297}, {12, 108}, {22, 34}, {24, 84}, {26, 18}, {28, 2},
        {29, 692}, {34, 51}, {36, 20}, {38, 2}, {39, 176}, {44, 9}, {46, 23}, {48, 4}, {49, 814},
        {56, 13}, {58, 4}, {59, 139}, {66, 1}, {68, 2}, {69, 416}, {78, 1}, {79, 33}, {89, 81},
        {99, 3537}};
    std::map<int, int>       counts;
    for (int code = 0; code < CODE_NB; ++code) {
        const int cls = e->ClassTable[code];
        ++counts[cls];
        EXPECT_LE(cls / 10, cls % 10) << "code " << code;
    }
    EXPECT_EQ(counts, expected);
}

TEST(PatternTables, TellingRows) {
    auto e = LoadedEngine();

    struct Row {
        const char* line;
        int         code;
        int         cls;
        uint8_t     raise;
        uint8_t     block;
        uint8_t     secondFour;
    };

    const Row rows[] = {
        {"....X....", 0, 78, MaskOf({1, -1, 2, -2, 3, -3}), 0xFF, 0},
        {"...xX....", 81, 56, MaskOf({1, 2, -2, -3}), MaskOf({1, 2, 3, -2, -3, -4}), 0},
        {"..xxX....", 324, 34, MaskOf({1, -3}), MaskOf({1, 2, -3, -4}), 0},
        {".xxxX....", 1053, 12, MaskOf({1, -4}), MaskOf({1, -4}), 0},
        {"xxxxX....", 3240, 0, 0, 0, 0},
        {"oxxxX....", 5427, 29, MaskOf({1}), MaskOf({1}), 0},
        {"..xxX.x..", 333, 24, MaskOf({1}), MaskOf({1}), MaskOf({-3, -4})},
        {"..x.X.x.x", 253, 36, MaskOf({1}), MaskOf({1, 3, -1}), 0},
        {".oxxX....", 1782, 49, MaskOf({1, 2}), MaskOf({1, 2}), 0},
        {"...oX....", 162, 89, MaskOf({1, 2, 3, 4}), MaskOf({1, 2, 3, 4}), 0},
        {"oooxXxooo", 6452, 99, 0, 0, 0},
        // Six in a row is a five as well.
        {"...xXxxxx", CodeOf("...xXxxxx"), 0, 0, 0, 0},
        // An opponent two cells beyond the right end does not spoil the open four.
        {".xxxX.o..", CodeOf(".xxxX.o.."), 12, MaskOf({1, -4}), MaskOf({1, -4}), 0},
        // The two block masks that are fixed data.
        {".x..X...x", 730, 56, MaskOf({-1, -2}), 190, 0},
        {"x...X..x.", 2190, 56, MaskOf({1, 2}), 125, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        ASSERT_EQ(CodeOf(row.line), row.code);
        EXPECT_EQ(e->ClassTable[row.code], row.cls);
        EXPECT_EQ(e->RaiseSquaresWhite[row.code], row.raise);
        EXPECT_EQ(e->BlockSquaresWhite[row.code], row.block);
        EXPECT_EQ(e->SecondFourSquares[0][row.code], row.secondFour);
    }
}

TEST(PatternTables, SecondFourOnlyForClass24WithTwoSquares) {
    auto e = LoadedEngine();
    for (int code = 0; code < CODE_NB; ++code) {
        const int bits = std::popcount(unsigned(e->SecondFourSquares[0][code]));
        EXPECT_EQ(bits, e->ClassTable[code] == 24 ? 2 : 0) << "code " << code;
    }
}

TEST(PatternTables, CopiesHoldTheSameBytes) {
    auto e = LoadedEngine();
    EXPECT_TRUE(e->PatternTablesLoaded);
    EXPECT_EQ(0, std::memcmp(e->RaiseSquaresBlack, e->RaiseSquaresWhite, CODE_NB));
    EXPECT_EQ(0, std::memcmp(e->BlockSquaresBlack, e->BlockSquaresWhite, CODE_NB));
    EXPECT_EQ(0, std::memcmp(e->SecondFourSquares[0], e->SecondFourSquares[1], CODE_NB));
    // The blocks go to the tables in their layout: WHITES is class, raise, block.
    const PatternBlocks blocks = EmbeddedPatternBlocks();
    EXPECT_EQ(0, std::memcmp(e->ClassTable, blocks.whites, CODE_NB));
    EXPECT_EQ(0, std::memcmp(e->RaiseSquaresWhite, blocks.whites + CODE_NB, CODE_NB));
    EXPECT_EQ(0, std::memcmp(e->BlockSquaresWhite, blocks.whites + 2 * CODE_NB, CODE_NB));
    EXPECT_EQ(0, std::memcmp(e->SecondFourSquares[0], blocks.sec4, CODE_NB));
}

TEST(PatternTables, RefusesMissingOrShortBlocks) {
    const PatternBlocks full = EmbeddedPatternBlocks();
    ASSERT_EQ(full.whitesSize, WHITES_SIZE);
    ASSERT_EQ(full.sec4Size, SEC4_SIZE);
    const PatternBlocks bad[] = {
        {nullptr, WHITES_SIZE, full.sec4, SEC4_SIZE},
        {full.whites, WHITES_SIZE - 1, full.sec4, SEC4_SIZE},
        {full.whites, WHITES_SIZE, nullptr, SEC4_SIZE},
        {full.whites, WHITES_SIZE, full.sec4, SEC4_SIZE - 1},
    };
    for (const PatternBlocks& blocks : bad) {
        auto e = std::make_unique<Engine>();
        EXPECT_FALSE(LoadPatternTables(*e, blocks));
        EXPECT_FALSE(e->PatternTablesLoaded);
        // Nothing was filled: every table is still all zero.
        const std::vector<uint8_t> zeros(CODE_NB, 0);
        for (const uint8_t* table :
            {e->ClassTable, e->RaiseSquaresWhite, e->RaiseSquaresBlack, e->BlockSquaresWhite,
                e->BlockSquaresBlack, e->SecondFourSquares[0], e->SecondFourSquares[1]})
            EXPECT_EQ(0, std::memcmp(table, zeros.data(), CODE_NB));
    }
}

}  // namespace
}  // namespace pentad
