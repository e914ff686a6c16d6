// The four-three check and the defence detectors, on drawn positions for both sides to move
// (White's cases are Black's with the colours exchanged).

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "analysis/defence_detectors.h"
#include "analysis_fixture.h"

namespace pentad {
namespace {

using test::PositionFor;
using test::RequestBuffers;

std::vector<int> CellsOf(const DefenceSet& set) {
    return {set.cells + 1, set.cells + 1 + set.cells[0]};
}

// Every non-zero mark, as (cell, mark) pairs.
std::vector<std::pair<int, int>> MarksOf(const Engine& e) {
    std::vector<std::pair<int, int>> marks;
    for (int cell = 0; cell <= CELL_NB; ++cell)
        if (e.CandidateMark[cell] != 0)
            marks.emplace_back(cell, e.CandidateMark[cell]);
    return marks;
}

// The own four-three at (5,5): a blocked four along row 5, completed at (6,5), and an open three
// down column 5. What the opponent's block at (6,5) gives it depends on column 6.
struct FourThreeCase {
    const char*                        name;
    std::initializer_list<const char*> rows;
    bool                               wins;
    std::vector<std::pair<int, int>>   marks;
};

template<Colour Us>
void ExpectFourThreeChecks() {
    // clang-format off
    const FourThreeCase cases[] = {
        // The block makes only an open three for the opponent.
        {"open three", {"", "", "", "", "", ".oxxx", ".....xo", ".....xo"}, true, {}},
        // The block makes an opponent four completing at (6,4): that cell gets the block bonus.
        {"four", {"", "", "", "", "", ".oxxx", ".....xo", ".....xo", "......o", "......x"}, false,
         {{CellOf(6, 4), 185}, {CellOf(5, 5), 1}}},
        // The block makes an opponent open four: only the cell's own mark.
        {"open four", {"", "", "", "", "", ".oxxx", ".....xo", ".....xo", "......o"}, false,
         {{CellOf(5, 5), 1}}},
    };
    // clang-format on
    for (const FourThreeCase& c : cases) {
        auto e = PositionFor<Us>(c.rows);
        ASSERT_TRUE(e);
        RequestBuffers buffers;
        test::StartAndScan<Us>(*e, buffers);
        ASSERT_EQ(e->ThreatLists[4][0], 1) << c.name;
        ASSERT_EQ(e->ThreatLists[4][1], CellOf(5, 5)) << c.name;

        std::fill(std::begin(e->CandidateMark), std::end(e->CandidateMark), int16_t(0));
        EXPECT_EQ(CheckFourThree<Us>(*e, CellOf(5, 5)), c.wins) << c.name;
        EXPECT_EQ(MarksOf(*e), c.marks) << c.name;
    }
}

TEST(FourThreeCheck, BlockGivingTheOpponentAFourOrMoreFails) {
    ExpectFourThreeChecks<BLACK>();
    ExpectFourThreeChecks<WHITE>();
}

struct DefenceCase {
    const char*                        name;
    std::initializer_list<const char*> rows;
    int                                list;  // the opponent threat list the cell is in
    int                                cell;
    bool                               real;
    std::vector<int>                   set;
};

template<Colour Us>
void ExpectDefences() {
    const int c = CellOf(5, 5);
    // clang-format off
    const DefenceCase cases[] = {
        // Open three .ooo: the set is the cell and the first two block cells (-4 before +1).
        {"open four", {"", "", "", "", "", "..ooo"}, 5, c, true,
         {c, CellOf(1, 5), CellOf(6, 5)}},
        // o.o.o.o: two fours in one line; the second line is no four.
        {"double four in one line", {"", "", "", "", "", "..o.o.o.o"}, 6, c, true,
         {CellOf(3, 5), CellOf(7, 5), c}},
        // A four along row 5 completing at (5,5) and one down column 6 completing at (6,4).
        {"double four on two lines", {"", "", "", "", "", ".xooo.", "......o", "......o", "......o",
                                      "......x"}, 6, CellOf(6, 5), true,
         {CellOf(5, 5), CellOf(6, 4), CellOf(6, 5)}},
        // Four along row 5 blocked at (6,5), open three down column 5: block, or stop the three.
        {"four-three", {"", "", "", "", "", ".xooo", ".....o", ".....o"}, 7, c, true,
         {CellOf(6, 5), CellOf(5, 4), CellOf(5, 8), c}},
        // The three down column 5 is split (class 36, not 34): its block cells, not its raise
        // cell (5,7) alone, stop it.
        {"four-three with a split three", {"", "", "", "", "", ".xooo", ".....o", "", ".....o"}, 7,
         c, true, {CellOf(6, 5), CellOf(5, 4), CellOf(5, 7), CellOf(5, 9), c}},
        // The own block at (6,5) would make an own four: not dangerous, no set.
        {"four-three, block makes a four", {"", "", "", "", "", ".xooo", ".....ox", ".....ox",
                                            "......x", "......o"}, 7, c, false, {}},
        // A second open three at the cell (anti-diagonal): the three is not blocked; the own
        // split three through the block cell gives the extension cells first.
        {"four-three with two threes", {"", "", "", "", "", ".xooo", "....oo", "...o.ox",
                                        "......x"}, 7, c, true,
         {CellOf(6, 4), CellOf(6, 6), CellOf(6, 9), CellOf(6, 5), c}},
    };
    // clang-format on
    for (const DefenceCase& dc : cases) {
        auto e = PositionFor<Us>(dc.rows);
        ASSERT_TRUE(e);
        RequestBuffers buffers;
        test::StartAndScan<Us>(*e, buffers);
        const std::vector<int> list(
            e->ThreatLists[dc.list] + 1, e->ThreatLists[dc.list] + 1 + e->ThreatLists[dc.list][0]);
        EXPECT_NE(std::find(list.begin(), list.end(), dc.cell), list.end()) << dc.name;

        DefenceSet set;
        set.cells[0] = 17;  // a stale count: every detector starts the set empty
        bool real    = true;
        if (dc.list == 5)
            DefendOpenFour<Us>(*e, dc.cell, set);
        else if (dc.list == 6)
            DefendDoubleFour<Us>(*e, dc.cell, set);
        else
            real = DefendFourThree<Us>(*e, dc.cell, set);
        EXPECT_EQ(real, dc.real) << dc.name;
        EXPECT_EQ(CellsOf(set), dc.set) << dc.name;
    }
}

TEST(DefenceDetectors, SetsForOpenFourDoubleFourAndFourThree) {
    ExpectDefences<BLACK>();
    ExpectDefences<WHITE>();
}

TEST(DefenceDetectors, FullSetDropsFurtherCells) {
    DefenceSet set;
    set.cells[0] = 0;
    for (int i = 0; i < 450; ++i)
        AppendToSet(set, i % CELL_NB);
    EXPECT_EQ(set.cells[0], DEFENCE_CAPACITY - 1);
    EXPECT_EQ(set.cells[DEFENCE_CAPACITY - 1], 398);
}

}  // namespace
}  // namespace pentad
