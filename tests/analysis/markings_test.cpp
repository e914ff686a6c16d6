// The candidate markings: weights per line level, the side-weight and five-point rules, and the
// deliberate differences between the Black and the White forms.

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_fixture.h"
#include "analysis/markings.h"
#include "board/geometry.h"
#include "patterns/cell_summary.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// The drawn rows with 'x' for the side to move and 'o' for the other side: for White to move the
// stones are exchanged, so one drawing serves both forms.
std::unique_ptr<Engine> Drawn(Colour us, std::initializer_list<const char*> rows) {
    std::vector<std::string> swapped;
    for (const char* row : rows) {
        std::string s = row;
        if (us == WHITE)
            for (char& ch : s)
                ch = ch == 'x' ? 'o' : ch == 'o' ? 'x' : ch;
        swapped.push_back(s);
    }
    std::vector<const char*> ptrs;
    for (const auto& s : swapped)
        ptrs.push_back(s.c_str());
    // EngineWithRows takes an initializer list; the drawings here have at most ten rows.
    ptrs.resize(10, "");
    auto e = test::EngineWithRows(
        {ptrs[0], ptrs[1], ptrs[2], ptrs[3], ptrs[4], ptrs[5], ptrs[6], ptrs[7], ptrs[8], ptrs[9]});
    if (e) {
        std::memset(e->CandidateMark, 0, sizeof e->CandidateMark);
        std::memset(e->DefenceShare, 0, sizeof e->DefenceShare);
        for (auto& list : e->ThreatLists)
            list[0] = 0;
    }
    return e;
}

void SetList(Engine& e, int list, std::initializer_list<int> cells) {
    e.ThreatLists[list][0] = 0;
    for (int cell : cells)
        e.ThreatLists[list][++e.ThreatLists[list][0]] = int16_t(cell);
}

int LevelOf(Engine& e, Colour c, int cell, int d) {
    const uint16_t code = c == BLACK ? e.LineCodeBlack[cell][d] : e.LineCodeWhite[cell][d];
    return Level(e.ClassTable[code]);
}

void MarkFourSupportFor(Colour us, Engine& e, int32_t limit) {
    us == BLACK ? MarkFourSupportBlack(e, limit) : MarkFourSupportWhite(e, limit);
}

void MarkThreeSupportFor(Colour us, Engine& e) {
    us == BLACK ? MarkThreeSupportBlack(e) : MarkThreeSupportWhite(e);
}

void MarkThreeDefenceFor(Colour us, Engine& e) {
    us == BLACK ? MarkThreeDefenceBlack(e) : MarkThreeDefenceWhite(e);
}

void MarkFourDefenceFor(Colour us, Engine& e, int32_t limit) {
    us == BLACK ? MarkFourDefenceBlack(e, limit) : MarkFourDefenceWhite(e, limit);
}

// Expected marks after a marking; every other cell must still be 0.
void ExpectMarks(
    const Engine& e, std::initializer_list<std::pair<int, int>> expected, const char* what) {
    int16_t want[CELL_NB] = {};
    for (auto [cell, mark] : expected)
        want[cell] = int16_t(mark);
    for (int c = 0; c < CELL_NB; ++c)
        EXPECT_EQ(e.CandidateMark[c], want[c])
            << what << " cell (" << XOf(c) << "," << YOf(c) << ")";
}

// The support cells sit inside the board only because a raise square never lies beyond an
// opponent stone or the edge (the first cell past the edge reads as an opponent stone).
TEST(Markings, RaiseSquaresNeverCrossABlocker) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    for (int code = 0; code < CODE_NB; ++code) {
        int digit[8];
        for (int i = 0, rest = code; i < 8; ++i, rest /= 3)
            digit[i] = rest % 3;
        const int mask = e->RaiseSquaresBlack[code];
        for (int i = 0; i < 8; ++i) {
            if (!(mask >> i & 1))
                continue;
            for (int j = 0; j < 8; ++j) {
                const bool between = DigitOffset[i] > 0
                                       ? DigitOffset[j] > 0 && DigitOffset[j] < DigitOffset[i]
                                       : DigitOffset[j] < 0 && DigitOffset[j] > DigitOffset[i];
                EXPECT_FALSE(between && digit[j] == 2) << "code " << code << " bit " << i;
            }
        }
    }
}

// Own four at c = (5,5) (five point (6,5)), a two "x...X...x" vertically, open ones diagonally.
constexpr std::initializer_list<const char*> FOUR_WITH_TWO = {
    "",
    ".....x",
    "",
    "",
    "",
    ".oxxx",
    "",
    "",
    "",
    ".....x",
};

TEST(Markings, FourSupportSideWeightsAndFivePointCorrection) {
    const int c = CellOf(5, 5);
    for (Colour us : {BLACK, WHITE}) {
        auto e = Drawn(us, FOUR_WITH_TWO);
        ASSERT_TRUE(e);
        ASSERT_EQ(LevelOf(*e, us, c, 0), 2);
        ASSERT_EQ(LevelOf(*e, us, c, 2), 6);
        ASSERT_EQ(LevelOf(*e, us, c, 1), 7);
        SetList(*e, 9, {c});
        // One cell above c on the vertical two already carries mark 1.
        e->CandidateMark[CellOf(5, 3)] = 1;

        MarkFourSupportFor(us, *e, 7);

        // Vertical: the side holding the mark-1 cell gets 148 everywhere, the other side the
        // level-6 weight 131. Open-one lines get 117, less 39 next to the five point (6,5).
        ExpectMarks(*e,
            {{c, 1}, {CellOf(5, 4), 148}, {CellOf(5, 3), 149}, {CellOf(5, 2), 148},
                {CellOf(5, 6), 131}, {CellOf(5, 7), 131}, {CellOf(5, 8), 131}, {CellOf(4, 4), 117},
                {CellOf(3, 3), 117}, {CellOf(2, 2), 117}, {CellOf(6, 6), 78}, {CellOf(7, 7), 117},
                {CellOf(8, 8), 117}, {CellOf(6, 4), 78}, {CellOf(7, 3), 117}, {CellOf(8, 2), 117},
                {CellOf(4, 6), 117}, {CellOf(3, 7), 117}, {CellOf(2, 8), 117}},
            us == BLACK ? "Black" : "White");
    }
}

// Own four "x.xxX" at c = (6,5) whose five point (3,5) lies three steps from c: the correction
// reaches support cells three steps from the five point, on its open-one lines.
TEST(Markings, FivePointCorrectionReachesThreeSteps) {
    const int c = CellOf(6, 5);
    for (Colour us : {BLACK, WHITE}) {
        auto e = Drawn(us, {"", "", "", "", "", "..x.xx"});
        ASSERT_TRUE(e);
        ASSERT_EQ(LevelOf(*e, us, c, 0), 2);
        ASSERT_EQ(LevelOf(*e, us, CellOf(3, 5), 3), 7);
        ASSERT_EQ(LevelOf(*e, us, CellOf(3, 5), 1), 7);
        SetList(*e, 9, {c});

        MarkFourSupportFor(us, *e, 7);

        std::vector<std::pair<int, int>> want = {{c, 1}};
        for (int d = 1; d < 4; ++d)
            for (int k : {-3, -2, -1, 1, 2, 3})
                want.push_back({c + k * e->DirectionStep[d], 117});
        for (auto& [cell, mark] : want)
            if (cell == CellOf(6, 2) || cell == CellOf(6, 8) || cell == CellOf(3, 2)
                || cell == CellOf(3, 8))
                mark = 117 - 39;
        int16_t expected[CELL_NB] = {};
        for (auto [cell, mark] : want)
            expected[cell] = int16_t(mark);
        for (int cell = 0; cell < CELL_NB; ++cell)
            EXPECT_EQ(e->CandidateMark[cell], expected[cell]) << cell;
    }
}

// Own four at c = (5,5) with an open three "..xxX...." vertically (support cells (5,2), (5,6)).
TEST(Markings, FourSupportWithLimitThreeMarksOpenThreeCellsOnlyForWhite) {
    const int c = CellOf(5, 5);
    for (Colour us : {BLACK, WHITE}) {
        auto e = Drawn(us, {"", "", "", ".....x", ".....x", ".oxxx"});
        ASSERT_TRUE(e);
        ASSERT_EQ(LevelOf(*e, us, c, 2), 3);
        SetList(*e, 9, {c});
        e->CandidateMark[CellOf(4, 4)] = 10;  // an earlier mark on an open-one line

        MarkFourSupportFor(us, *e, 3);

        if (us == BLACK)  // levels from 5 on: only the marked cell is raised
            ExpectMarks(*e, {{c, 1}, {CellOf(4, 4), 127}}, "Black");
        else  // the open three's cells get 665 each, and c half of the best of them
            ExpectMarks(*e,
                {{c, 1 + 665 / 2}, {CellOf(4, 4), 127}, {CellOf(5, 2), 665}, {CellOf(5, 6), 665}},
                "White");
    }
}

// Own open three at c = (5,5) whose only line of level 4 or 5 is the open two "...xX....",
// support cells (3,5), (2,5), (6,5), (7,5); the other three lines are open ones.
TEST(Markings, ThreeSupportOpenTwoLine) {
    const int c = CellOf(5, 5);
    for (Colour us : {BLACK, WHITE}) {
        auto e = Drawn(us, {"", "", "", "", "", "....x"});
        ASSERT_TRUE(e);
        ASSERT_EQ(LevelOf(*e, us, c, 0), 5);
        SetList(*e, 12, {c});
        e->CandidateMark[CellOf(6, 5)] = 300;
        e->CandidateMark[CellOf(3, 5)] = 10;

        MarkThreeSupportFor(us, *e);

        if (us == BLACK) {
            // The open two adds nothing, yet its best mark 300 gives c 1 + 150; the open-one
            // lines turn their unmarked support cells into candidates with mark 1.
            std::vector<std::pair<int, int>> want = {
                {c, 151}, {CellOf(6, 5), 300}, {CellOf(3, 5), 10}};
            for (int d = 1; d < 4; ++d)
                for (int k : {-3, -2, -1, 1, 2, 3})
                    want.push_back({c + k * e->DirectionStep[d], 1});
            int16_t expected[CELL_NB] = {};
            for (auto [cell, mark] : want)
                expected[cell] = int16_t(mark);
            for (int cell = 0; cell < CELL_NB; ++cell)
                EXPECT_EQ(e->CandidateMark[cell], expected[cell]) << cell;
        } else {
            // White adds 2 * 63 to the marked cells only and creates no new candidate.
            ExpectMarks(*e, {{c, 1 + 426 / 2}, {CellOf(6, 5), 426}, {CellOf(3, 5), 136}}, "White");
        }
    }
}

// Opponent open three at c = (5,5), drawn as "...oO....": its open two and open ones.
TEST(Markings, ThreeDefenceRaisesOnlyMarkedCells) {
    const int c = CellOf(5, 5);
    for (Colour us : {BLACK, WHITE}) {
        auto e = Drawn(us, {"", "", "", "", "", "....o"});
        ASSERT_TRUE(e);
        SetList(*e, 13, {c});
        e->CandidateMark[CellOf(6, 5)] = 50;  // on the open two: + 63
        e->CandidateMark[CellOf(5, 4)] = 7;   // on an open one: + 2

        MarkThreeDefenceFor(us, *e);

        ExpectMarks(*e, {{CellOf(6, 5), 113}, {CellOf(5, 4), 9}}, "marks");
        for (int cell = 0; cell < CELL_NB; ++cell) {
            const int share = cell == CellOf(6, 5) ? 63 : cell == CellOf(5, 4) ? 2 : 0;
            EXPECT_EQ(e->DefenceShare[cell], share) << cell;
        }
    }
}

// Opponent four at c = (5,5): "xooo" horizontally, a two "o...O...o" vertically, open ones.
TEST(Markings, FourDefenceWeightsAndColourForms) {
    const int c = CellOf(5, 5);
    for (Colour us : {BLACK, WHITE}) {
        for (int32_t limit : {7, 3}) {
            auto e = Drawn(us, {"", ".....o", "", "", "", ".xooo", "", "", "", ".....o"});
            ASSERT_TRUE(e);
            SetList(*e, 11, {c});
            e->CandidateMark[CellOf(4, 4)] = 5;

            MarkFourDefenceFor(us, *e, limit);

            // Deliberate: only Black's form makes the four point itself a candidate.
            EXPECT_EQ(e->CandidateMark[c], us == BLACK ? 1 : 0);
            EXPECT_EQ(e->DefenceShare[c], 0);
            for (int d = 1; d < 4; ++d) {
                const int32_t w = d == 2 ? 81 - 13 : 63 - 13;  // two 68, open one 50
                for (int k : {-3, -2, -1, 1, 2, 3}) {
                    const int  x      = c + k * e->DirectionStep[d];
                    const int  before = x == CellOf(4, 4) ? 5 : 0;
                    const bool raised = before != 0 || limit == 7;
                    EXPECT_EQ(e->CandidateMark[x], before + (raised ? w : 0)) << x;
                    EXPECT_EQ(e->DefenceShare[x], raised ? w : 0) << x;
                }
            }
        }
    }
}

// Marks wrap in 16 bits and the best mark is compared unsigned: a mark of -2 (65534) beats 300.
TEST(Markings, MarksWrapAndCompareUnsigned) {
    const int c = CellOf(5, 5);
    auto      e = Drawn(WHITE, {"", "", "", "", "", "....x"});
    ASSERT_TRUE(e);
    SetList(*e, 12, {c});
    e->CandidateMark[CellOf(6, 5)] = 300;
    e->CandidateMark[CellOf(3, 5)] = -200;  // 65336 + 126 = 65462, i.e. -74

    MarkThreeSupportWhite(*e);

    EXPECT_EQ(e->CandidateMark[CellOf(3, 5)], -74);
    EXPECT_EQ(e->CandidateMark[c], 1 + 65462 / 2);
}

// The four-support marking written out plainly, cell by cell, as the reference for the engine's.
template<Colour Us>
void SlowFourSupport(Engine& e, int32_t limit) {
    int32_t weight[10] = {};
    for (int level = 3; level <= 7; ++level)
        weight[level] = 2 * (e.LevelWeight[level - 2] - e.LevelWeight[level]) - 5;
    const int  lowest = Us == BLACK ? 5 : 3;
    const auto mark   = [&e](int x) { return uint16_t(e.CandidateMark[x]); };
    const auto add = [&e, &mark](int x, int32_t w) { e.CandidateMark[x] = int16_t(mark(x) + w); };
    const int16_t* fours = e.ThreatLists[9];
    for (int i = 1; i <= fours[0]; ++i) {
        const int cell = fours[i];
        if (mark(cell) == 0)
            add(cell, 1);
        int32_t best = 0;
        for (int d = 0; d < DIRECTION_NB; ++d) {
            const uint16_t code  = LineCodes<Us>(e)[cell][d];
            const int      level = Level(e.ClassTable[code]);
            if (level < lowest || level > 7)
                continue;
            const int        raise = RaiseSquares<Us>(e)[code], step = e.DirectionStep[d];
            std::vector<int> sides[2];
            for (int k = 1; k <= 3; ++k) {
                if (raise >> (3 + k) & 1)
                    sides[0].push_back(cell - k * step);
            }
            for (int k = 1; k <= 3; ++k) {
                if (raise >> (4 - k) & 1)
                    sides[1].push_back(cell + k * step);
            }
            for (const auto& side : sides) {
                int32_t w = weight[level];
                for (int x : side)
                    if (level >= 6 && mark(x) == 1)
                        w = e.ThreatBonus - SUPPORT_DISCOUNT;
                for (int x : side) {
                    if (mark(x) != 0 || level <= limit) {
                        add(x, w);
                        if (w == weight[7]) {
                            const int fourDirection = CurrentProfile<Us>(e, cell).Direction[0];
                            const int fiveMask =
                                RaiseSquares<Us>(e)[LineCodes<Us>(e)[cell][fourDirection]];
                            const int five = cell + e.MaskOffsets[1][fiveMask][fourDirection];
                            const CellRelationEntry r = CellRelation(e, five, x);
                            if (r.distance >= -3 && r.distance <= 3
                                && Level(e.ClassTable[LineCodes<Us>(e)[five][r.direction]]) == 7)
                                add(x, -(weight[7] / 3));
                        }
                    }
                    if (Us == BLACK ? level == 5 : level <= 5)
                        best = std::max<int32_t>(best, mark(x));
                }
            }
        }
        add(cell, best / 2);
    }
}

// Random positions with the own fours the scan finds and random earlier marks (many of them 1,
// which changes a side's weight): the marking leaves exactly the reference's marks.
template<Colour Us>
void ExpectFourSupportAsWrittenOut(Engine& e, std::mt19937& rng) {
    test::RequestBuffers buffers;
    test::StartAndScan<Us>(e, buffers);
    int16_t before[CELL_NB + 1];
    for (auto& m : before) {
        const uint32_t roll = rng();
        m = int16_t(roll % 4 < 2 ? 0 : roll % 4 == 2 ? 1 : int(roll >> 16) - 32768);
    }
    for (const int32_t limit : {3, 7}) {
        std::memcpy(e.CandidateMark, before, sizeof before);
        SlowFourSupport<Us>(e, limit);
        int16_t want[CELL_NB + 1];
        std::memcpy(want, e.CandidateMark, sizeof want);
        std::memcpy(e.CandidateMark, before, sizeof before);
        MarkFourSupport<Us>(e, limit);
        for (int cell = 0; cell <= CELL_NB; ++cell)
            ASSERT_EQ(e.CandidateMark[cell], want[cell]) << "limit " << limit << " cell " << cell;
    }
}

TEST(Markings, FourSupportMatchesTheWrittenOutRules) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::mt19937 rng(1214);
    int          fours = 0;
    for (int round = 0; round < 300; ++round) {
        char text[CELL_NB];
        test::RandomBoardText(rng, text, 10 + round % 30);
        test::PlacedStones stones(*e, text);
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectFourSupportAsWrittenOut<BLACK>(*e, rng);
        fours += e->ThreatLists[9][0];
        ExpectFourSupportAsWrittenOut<WHITE>(*e, rng);
        fours += e->ThreatLists[9][0];
        if (HasFailure())
            return;
    }
    EXPECT_GT(fours, 300);  // the positions did have fours to support
}

}  // namespace
}  // namespace pentad
