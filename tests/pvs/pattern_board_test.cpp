// The line patterns on shapes a player names, and the lean board's upkeep against recomputation
// from its stones on random games of every board size.

#include <gtest/gtest.h>
#include <random>
#include <string>

#include "board/geometry.h"
#include "patterns/cell_codes.h"
#include "pvs/pattern_board.h"

namespace pentad {
namespace {

// A line as written from -4 to +4, the middle cell '.', 'x' own, 'o' the opponent's or the edge,
// '-' empty.
int CodeOfText(const std::string& text) {
    int code = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = text[4 - DigitOffset[i]];
        code += DigitWeight[i] * (c == 'x' ? 1 : c == 'o' ? 2 : 0);
    }
    return code;
}

TEST(LinePatterns, ShapesAsPlayersNameThem) {
    const struct {
        const char* line;
        LinePattern pattern;
    } cases[] = {
        {"xxxx.----", F5},
        {"--xx.xx--", F5},
        {"xxxx.xxxx", F5},  // an overline wins in freestyle
        {"-xxx.----", F4},
        {"-x-x.x-x-", F4},  // a four with two five points in one line
        {"oxxx.---o", B4},
        {"xx-x.----", B4},
        {"--xx.----", F3},
        {"-x-x.----", F3S},
        {"o-xx.---o", F3S},  // one side too short for an open four but one way
        {"oxx.----", B3},
        {"----.x---", F2B},
        {"oooo.x--o", DEAD},
        {"ooo-.---o", B1},  // room for one five only
        {"----.----", F1},
        {"ooox.---o", B2},
        {"o--x.---o", F2A},
    };

    for (const auto& c : cases) {
        std::string line = c.line;
        if (line.size() == 8)
            line = "o" + line;  // a short line is cut by the edge on its left
        EXPECT_EQ(LinePatternOf(CodeOfText(line)), c.pattern) << c.line;
        EXPECT_EQ(LinePatternTable()[CodeOfText(line)], c.pattern) << c.line;
    }
}

TEST(CellCodes, UnorderedSetsOfFourPatterns) {
    const auto& codes              = CellCodes();
    bool        seen[CELL_CODE_NB] = {};
    for (int quad = 0; quad < PATTERN_QUAD_NB; ++quad) {
        const int code = codes.code[quad];
        ASSERT_LT(code, CELL_CODE_NB);
        seen[code] = true;
        // The same four patterns in any order give the same code.
        const int p0 = quad / (14 * 14 * 14), p1 = quad / (14 * 14) % 14, p2 = quad / 14 % 14,
                  p3 = quad % 14;
        EXPECT_EQ(codes.code[PatternQuad(p3, p1, p0, p2)], code);
    }
    for (bool s : seen)
        EXPECT_TRUE(s);

    const struct {
        uint8_t     patterns[4];
        ThreatClass threat;
    } cases[] = {
        {{F5, DEAD, DEAD, DEAD}, T_F5},
        {{B4, B4, DEAD, DEAD}, T_F4},
        {{F4, F1, F1, F1}, T_F4},
        {{B4, F3S, DEAD, DEAD}, T_B4_F3},
        {{B4, B3, DEAD, DEAD}, T_B4_PLUS},
        {{B4, F1, B1, DEAD}, T_B4},
        {{F3, F3S, DEAD, DEAD}, T_DOUBLE_F3},
        {{F3, F2, DEAD, DEAD}, T_F3_PLUS},
        {{F3, F1, F1, F1}, T_F3},
        {{B3, B3, DEAD, DEAD}, T_B3_PLUS},
        {{F2, F2A, DEAD, DEAD}, T_DOUBLE_F2},
        {{B3, F1, DEAD, DEAD}, T_B3},
        {{F2B, B2, DEAD, DEAD}, T_F2},
        {{B2, B2, F1, F1}, T_NONE},
    };

    for (const auto& c : cases)
        EXPECT_EQ(codes.threat[codes.code[PatternQuad(
                      c.patterns[0], c.patterns[1], c.patterns[2], c.patterns[3])]],
            c.threat);
}

TEST(PatternBoard, RandomGamesAgreeWithRecomputationOnEverySize) {
    std::mt19937 random(20270103);
    for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; ++size) {
        PatternBoard board;
        board.Reset(size);
        ASSERT_TRUE(board.IsConsistent()) << size;
        for (int game = 0; game < 6; ++game) {
            // Games that fill most of the board, crowded near a corner or an edge now and then.
            const int stones = 40 + int(random() % (size * size - 60));
            for (int k = 0; k < stones; ++k) {
                int cell;
                do {
                    cell = CellOf(int(random() % size), int(random() % size));
                } while (!board.IsEmpty(cell));
                board.Put(cell);
                if (k % 17 == 0) {
                    ASSERT_TRUE(board.IsConsistent()) << size << " " << k;
                }
                // Take back a few now and then, as a search does.
                if (random() % 5 == 0) {
                    const int back = int(random() % 4);
                    for (int b = 0; b < back && board.StoneCount() > 0; ++b)
                        board.Take();
                    ASSERT_TRUE(board.IsConsistent()) << size << " " << k;
                }
            }
            ASSERT_TRUE(board.IsConsistent()) << size;
            while (board.StoneCount() > 0)
                board.Take();
            PatternBoard fresh;
            fresh.Reset(size);
            ASSERT_TRUE(board.IsConsistent());
            EXPECT_EQ(board.Key(), fresh.Key());
            EXPECT_EQ(board.OwnValueSum(BLACK), fresh.OwnValueSum(BLACK));
        }
    }
}

}  // namespace
}  // namespace pentad
