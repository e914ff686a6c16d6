// The four-chain detectors: drawn wins and defences for both sides to move, and the undo
// discipline of every detector on random positions.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "analysis/defence_detectors.h"
#include "analysis/four_chains.h"
#include "analysis_fixture.h"
#include "patterns/cell_summary.h"

namespace pentad {
namespace {

using test::PositionFor;
using test::RequestBuffers;

std::vector<int> CellsOf(const DefenceSet& set) {
    return {set.cells + 1, set.cells + 1 + set.cells[0]};
}

std::vector<int> CandidatesOf(const RequestBuffers& buffers) {
    return {buffers.candidates + 1, buffers.candidates + 1 + buffers.candidates[0]};
}

// Own four chains. Row 5 holds ..xxA.x: a stone on A = (5,5) makes a four that leaves a three on
// the line, blocked at (6,5); the second-four cells are (2,5) and (1,5).
struct ChainCase {
    const char*                        name;
    std::initializer_list<const char*> rows;
    bool                               fourThree;  // FindFourThreeChain, else FindFourChain
    std::vector<int>                   line;       // the three-move win, empty for failure
    bool triedAndFailed = false;  // a failure after trial stones (else none may have been put)
};

template<Colour Us>
void ExpectOwnChains() {
    // clang-format off
    const ChainCase cases[] = {
        // (2,5) also has an open three down column 2: four, block, four-three at (2,5).
        {"same line", {"", "", "", "", "", "...xx..x", "..x", "..x"}, false,
         {CellOf(5, 5), CellOf(6, 5), CellOf(2, 5)}},
        // (1,5) qualifies as well (open three up column 1) and comes later in mask order.
        {"same line, last qualifying cell", {"", "", "", ".x", ".x", "...xx..x", "..x", "..x"},
         false, {CellOf(5, 5), CellOf(6, 5), CellOf(1, 5)}},
        // The block at (6,5) makes an opponent four down column 6: not forcing, skipped.
        {"block makes a four", {"", "", "", "", "", "...xx..x", "..x...o", "..x...o", "......o",
                                "......x"}, false, {}},
        // No same-line cell has a three elsewhere, so a's second line, a closed three down
        // column 5, is tried: its raise cell (5,4) has an open three along row 4.
        {"second line", {"", "", "", "", "......xx", "...xx..x", ".....x", ".....x", ".....o"},
         false, {CellOf(5, 5), CellOf(6, 5), CellOf(5, 4)}},
        // The same with (2,5) qualifying on the line, but its four completes at (1,5), where the
        // opponent makes an open four: the chain fails, and the winning second line is not tried.
        {"same-line failure", {"", "", "", "", "......xx", "...xx..x", ".ox..x", ".ox..x",
                               ".o...o"}, false, {}, true},
        // Four along row 5 with an open two down column 5; (5,7) on that line already makes a
        // four along row 7 whose block (4,7) gives the opponent nothing.
        {"four-three chain", {"", "", "", "", "", ".oxxx", ".....x", "......xxxo"}, true,
         {CellOf(5, 5), CellOf(6, 5), CellOf(5, 7)}},
    };
    // clang-format on
    for (const ChainCase& c : cases) {
        auto e = PositionFor<Us>(c.rows);
        ASSERT_TRUE(e);
        RequestBuffers buffers;
        ASSERT_FALSE(test::StartAndScan<Us>(*e, buffers)) << c.name;
        ASSERT_GT(e->ThreatLists[c.fourThree ? 25 : 24][0], 0) << c.name;

        // Every cached profile current, to see that a skipped cell puts no trial stone.
        for (int cell = 0; cell < CELL_NB; ++cell) {
            CurrentProfile<BLACK>(*e, cell);
            CurrentProfile<WHITE>(*e, cell);
        }
        const bool found = c.fourThree ? FindFourThreeChain<Us>(*e) : FindFourChain<Us>(*e);
        EXPECT_EQ(found, !c.line.empty()) << c.name;
        if (found) {
            EXPECT_EQ(CandidatesOf(buffers), c.line) << c.name;
        } else {
            EXPECT_EQ(buffers.candidates[0], 0) << c.name;
            for (int cell = 0; cell < CELL_NB && !c.triedAndFailed; ++cell) {
                ASSERT_EQ(e->BlackProfileValid[cell], 1) << c.name << " cell " << cell;
                ASSERT_EQ(e->WhiteProfileValid[cell], 1) << c.name << " cell " << cell;
            }
        }
    }
}

TEST(FourChains, OwnChainsFoundOrSkipped) {
    ExpectOwnChains<BLACK>();
    ExpectOwnChains<WHITE>();
}

struct ChainDefenceCase {
    const char*                        name;
    std::initializer_list<const char*> rows;
    bool                               fourThree;  // DefendFourThreeChain, else DefendFourChain
    int                                cell;
    std::vector<int>                   set;  // empty: the threat does not win
};

template<Colour Us>
void ExpectChainDefences() {
    const int c = CellOf(5, 5), h = CellOf(6, 5);
    // clang-format off
    const ChainDefenceCase cases[] = {
        // Opponent four along row 5 (block h) and a three down column 5; its raise cell (5,4)
        // has an open three on the anti-diagonal. The follow-up four completes at (5,3), which
        // therefore comes twice: as the block cell and as a raise cell of the follow-up's four.
        {"four chain", {"", "", "", "", "", ".xooo", "...o.o", ".....o", ".....x"}, false, c,
         {CellOf(5, 3), CellOf(5, 3), CellOf(6, 3), CellOf(2, 7), CellOf(5, 4), c, h}},
        // The same with the follow-up's open three on the diagonal through h: the block takes
        // it, so the threat does not win.
        {"four chain, block takes the three", {"", "", "", "", "", ".xooo", ".....o.o",
                                               ".....o..o", ".....x"}, false, c, {}},
        // Opponent four along row 5 with an open two down column 5; (5,7) makes a four along
        // row 7 that the own side blocks at (4,7).
        {"four-three chain", {"", "", "", "", "", ".xooo", ".....o", "......ooox"}, true, c,
         {CellOf(4, 7), CellOf(5, 4), CellOf(5, 8), CellOf(5, 7), c, h}},
    };
    // clang-format on
    for (const ChainDefenceCase& dc : cases) {
        auto e = PositionFor<Us>(dc.rows);
        ASSERT_TRUE(e);
        RequestBuffers buffers;
        ASSERT_FALSE(test::StartAndScan<Us>(*e, buffers)) << dc.name;
        const int   list  = dc.fourThree ? 27 : 26;
        const auto* cells = e->ThreatLists[list];
        EXPECT_NE(std::find(cells + 1, cells + 1 + cells[0], dc.cell), cells + 1 + cells[0])
            << dc.name;

        DefenceSet set;
        set.cells[0]     = 17;  // a stale count: the set starts empty
        const bool found = dc.fourThree ? DefendFourThreeChain<Us>(*e, dc.cell, set)
                                        : DefendFourChain<Us>(*e, dc.cell, set);
        EXPECT_EQ(found, !dc.set.empty()) << dc.name;
        EXPECT_EQ(CellsOf(set), dc.set) << dc.name;
    }
}

TEST(FourChains, DefencesAgainstOpponentChains) {
    ExpectChainDefences<BLACK>();
    ExpectChainDefences<WHITE>();
}

// What a detector must leave as it found it: Board and both line codes.
struct PositionSnapshot {
    int32_t  board[CELL_NB];
    uint16_t black[CELL_NB][DIRECTION_NB];
    uint16_t white[CELL_NB][DIRECTION_NB];

    explicit PositionSnapshot(const Engine& e) {
        std::memcpy(board, e.Board, sizeof board);
        std::memcpy(black, e.LineCodeBlack, sizeof black);
        std::memcpy(white, e.LineCodeWhite, sizeof white);
    }

    bool Matches(const Engine& e) const {
        return std::memcmp(board, e.Board, sizeof board) == 0
            && std::memcmp(black, e.LineCodeBlack, sizeof black) == 0
            && std::memcmp(white, e.LineCodeWhite, sizeof white) == 0;
    }
};

// Every profile marked current equals a recomputation from the codes.
bool CachedProfilesAreCurrent(Engine& e) {
    for (int cell = 0; cell < CELL_NB; ++cell) {
        for (Colour side : {BLACK, WHITE}) {
            const bool black = side == BLACK;
            if (!(black ? e.BlackProfileValid : e.WhiteProfileValid)[cell])
                continue;
            const Profile cached = (black ? e.BlackProfile : e.WhiteProfile)[cell];
            black ? ProfileBlack(e, cell) : ProfileWhite(e, cell);
            const Profile fresh = (black ? e.BlackProfile : e.WhiteProfile)[cell];
            if (std::memcmp(&cached, &fresh, sizeof cached) != 0)
                return false;
        }
    }
    return true;
}

// Set cells and chain lines name empty cells of the board.
bool AllEmptyCells(const Engine& e, const std::vector<int>& cells) {
    return std::all_of(cells.begin(), cells.end(),
        [&](int cell) { return cell >= 0 && cell < CELL_NB && e.Board[cell] == 0; });
}

template<Colour Us>
void RunEveryDetector(Engine& e, RequestBuffers& buffers, int& chainCalls) {
    const PositionSnapshot before(e);
    auto                   check = [&](const char* detector, const std::vector<int>& cells) {
        EXPECT_TRUE(before.Matches(e)) << detector;
        EXPECT_TRUE(CachedProfilesAreCurrent(e)) << detector;
        EXPECT_TRUE(AllEmptyCells(e, cells)) << detector;
    };
    DefenceSet set;
    set.cells[0] = 0;
    auto each    = [&](int list, auto detect) {
        for (int i = 1; i <= e.ThreatLists[list][0]; ++i) {
            detect(e.ThreatLists[list][i]);
            check("defence", CellsOf(set));
            if (::testing::Test::HasFailure()) {
                std::string dump;
                for (int y = 0; y < 20; ++y) {
                    for (int x = 0; x < 20; ++x)
                        dump += ".xo"[e.Board[y * 20 + x]];
                    dump += "\n";
                }
                ADD_FAILURE() << "list " << list << " cell " << e.ThreatLists[list][i] << " set "
                              << ::testing::PrintToString(CellsOf(set)) << "\n"
                              << dump;
                return;
            }
        }
    };
    each(4, [&](int cell) { CheckFourThree<Us>(e, cell); });
    each(5, [&](int cell) { DefendOpenFour<Us>(e, cell, set); });
    each(6, [&](int cell) { DefendDoubleFour<Us>(e, cell, set); });
    each(7, [&](int cell) { DefendFourThree<Us>(e, cell, set); });
    each(26, [&](int cell) {
        DefendFourChain<Us>(e, cell, set);
        ++chainCalls;
    });
    each(27, [&](int cell) {
        DefendFourThreeChain<Us>(e, cell, set);
        ++chainCalls;
    });
    buffers.candidates[0] = 0;
    if (FindFourChain<Us>(e))
        check("FindFourChain", CandidatesOf(buffers));
    check("FindFourChain", {});
    buffers.candidates[0] = 0;
    if (FindFourThreeChain<Us>(e))
        check("FindFourThreeChain", CandidatesOf(buffers));
    check("FindFourThreeChain", {});
    chainCalls += e.ThreatLists[24][0] + e.ThreatLists[25][0];
}

TEST(FourChains, EveryDetectorLeavesBoardAndCodesAsFound) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::mt19937 rng(4242);
    int          chainCalls = 0;
    for (int round = 0; round < 150; ++round) {
        char text[CELL_NB];
        test::RandomBoardText(rng, text, 15 + round % 25);
        test::PlacedStones stones(*e, text);
        RequestBuffers     buffers;
        if (!test::StartAndScan<BLACK>(*e, buffers))
            RunEveryDetector<BLACK>(*e, buffers, chainCalls);
        if (!test::StartAndScan<WHITE>(*e, buffers))
            RunEveryDetector<WHITE>(*e, buffers, chainCalls);
        if (HasFailure())
            return;
    }
    EXPECT_GT(chainCalls, 0);  // the random positions did reach the trial-stone detectors
}

}  // namespace
}  // namespace pentad
