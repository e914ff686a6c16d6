// The per-node decision sequence on hand-drawn positions, for both sides to move.

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "analysis/four_chains.h"
#include "analysis_fixture.h"
#include "board/position_oracle.h"
#include "driver/engine_setup.h"
#include "patterns/cell_summary.h"
#include "support/test_position.h"

namespace pentad {
namespace {

using Rows = std::vector<const char*>;

constexpr int32_t NO_DEADLINE = std::numeric_limits<int32_t>::max();

// A drawn position with Black to move as drawn, or the same position with every stone and the
// side to move exchanged (White then plays the part Black has in the drawing).
std::unique_ptr<Engine> Position(const Rows& rows, bool exchanged) {
    auto e = test::StartedEngine();
    if (!e)
        return e;
    DrawBoardText(e->BoardText, rows.data(), rows.size());
    if (exchanged)
        ExchangeColours(e->BoardText);
    PlaceBoardText(*e);
    return e;
}

// The caller's side of a request: the buffers the search would own.
struct Node {
    int16_t  candidates[CANDIDATE_CAPACITY] = {};
    uint16_t counters[3]                    = {};
};

struct Request {
    int32_t  budget      = 1000;
    int32_t  ply         = 0;
    int32_t  deadline    = NO_DEADLINE;
    int32_t  samplingCap = 16;
    uint16_t wideNodes   = 0;  // earlier wide nodes of the side to move on the path
};

void AnalyseNode(Engine& e, Colour side, Node& node, const Request& r = {}) {
    // The budget classes the root search fills in: 10 * 3^(k + 1).
    int32_t threshold = 10;
    for (int k = 0; k < BUDGET_CLASS_NB; ++k)
        e.BudgetThresholds[k] = threshold *= e.BudgetBase;
    e.Deadline           = r.deadline;
    e.SamplingCap        = r.samplingCap;
    node.counters[0]     = r.wideNodes;
    node.candidates[0]   = 0;
    e.Request.Side       = side;
    e.Request.Budget     = r.budget;
    e.Request.Ply        = r.ply;
    e.Request.Candidates = node.candidates;
    e.Request.Counters   = node.counters;
    e.Request.MaxMoves   = 0;
    if (side == BLACK)
        AnalyseBlack(e);
    else
        AnalyseWhite(e);
}

std::vector<int> Candidates(const Node& node) {
    return std::vector<int>(node.candidates + 1, node.candidates + 1 + node.candidates[0]);
}

std::vector<int> List(const Engine& e, int list) {
    const int16_t* l = e.ThreatLists[list];
    return std::vector<int>(l + 1, l + 1 + l[0]);
}

bool Contains(const std::vector<int>& cells, int cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The drawn side plays Black in the drawing; each test runs it as Black and, exchanged, as White.
struct Sides {
    Colour us;
    bool   exchanged;
};

constexpr Sides BOTH_SIDES[] = {{BLACK, false}, {WHITE, true}};

// --- Positions (x Black, o White in the drawing; x is the side to move) ----------------------

// o's five point at (6,5) and x's open four points at (2,12), (6,12).
const Rows FIVE_AND_OPEN_FOUR = {"", "", "", "", "", ".xoooo", "", "", "", "", "", "", "...xxx"};

// x's five points (0,12), (5,12) after o's five point (6,5) in cell order.
const Rows TWO_SIDES_FIVE = {"", "", "", "", "", ".xoooo", "", "", "", "", "", "", ".xxxx"};

// o's five points (0,3) and (5,10).
const Rows TWO_FIVE_POINTS = {"", "", "", ".oooox", "", "", "", "", "", "", "xoooo."};

// x's open three: open four points (2,12) and (6,12).
const Rows OPEN_FOUR = {"", "", "..............x", "", "", "", "", "", "", "", "", "", "...xxx", "",
    "", "", "", "..o.............o", "", "o"};

// x's closed threes crossing at (10,10): a double four.
const Rows DOUBLE_FOUR = {"", "", "", "", "", "", "..........o", "..........x", "..........x",
    "..........x", "......oxxx", "", "", "", "", "", "", "", "", ".o"};

// x's four-three at (6,10): four on row 10 blocked at (7,10), open three down column 6. Blocking
// at (7,10) gives o a four on column 7 that completes at (7,11).
const Rows FOUR_THREE_BLOCK_FOURS = {
    "", "", "", "", "", "", ".......x", ".......o", "......xo", "......xo", "..oxxx"};
// The same without o's column: the block gives o nothing.
const Rows FOUR_THREE_WINS = {
    "", "", "", "", "", "", ".......x", "", "......x", "......x", "..oxxx"};

// x's double open three at (7,10); o can make a four at (14,2) or (15,2).
const Rows DOUBLE_THREE_OPP_FOUR = {
    "", "", "..........xooo", "", "", "", "", "", ".......x", ".......x", ".....xx"};
const Rows DOUBLE_THREE_ALONE = {
    "", "", "..........x", "", "", "", "", "", ".......x", ".......x", ".....xx"};

// o's broken three on row 10: the single open four point (6,10), blocked at (4,10) or (9,10).
const Rows SINGLE_OPEN_FOUR_THREAT = {"", "", "...............x", "", "", "", "", "", "", "",
    ".....o.oo", "", "", "", "", "", "................x", "", "", "..x"};

// Two such threats far apart, and x's closed three with four points (14,10) and (15,10).
const Rows TWO_THREATS = {
    "", "", "", ".....o.oo", "", "", "", "", "", "", "..........oxxx", "", "", "", "", ".....o.oo"};

// x's four-three at (6,10) fails as in FOUR_THREE_BLOCK_FOURS (mark 1, block bonus on (7,11)),
// and o's open three on row 11 threatens open fours at (7,11) and (11,11): the two sets share
// exactly those two cells.
const Rows FOUR_THREE_UNDER_THREAT = {"", "", "", "", "", "", ".......x", ".......o", "......xo",
    "......xo", "..oxxx", "........ooo"};

// x's double open three at (16,15). o's closed three on row 10 has four points (6,10) and (7,10),
// each crossing an open two of o's: two four-three points and no plain four point. Blocking
// either four gives x a four (x's closed threes on the diagonals through them), so neither is a
// real threat; o still gains the tempo back by playing one.
const Rows DOUBLE_THREE_OPP_FOUR_THREE = {"", "", "", "", "", "............o", "..o", "...x......x",
    "....x..o.x", ".....x.ox", "..xooo", "......o", "......o", "................x",
    "................x", "..............xx"};

// A quiet position.
const Rows QUIET = {"", "", "", "", "", "", "", "", "", ".........xo", ".........ox"};

// o's open three on row 3 (common defence (4,3), (8,3)); x's four at (8,5) along row 5 whose
// column holds a closed three with support cells (8,4) and (8,3).
const Rows FOUR_SUPPORT_UNDER_THREAT = {"", "", "", ".....ooo", "", "....oxxx", "........x",
    "........x", "........o", "", "", "", "", "", "", "", "", ".................o"};

// o's four at (8,5) on row 5 leaves a three; after the block at (9,5) the second four at (5,5)
// comes with an open three down column 5: a four-chain threat, and nothing stronger.
const Rows FOUR_CHAIN_THREAT = {"", "..................x", "", ".....o", ".....o", "......oo..o",
    "", "", "", "", "", "", "", "", "", "", "", "", ".x"};
// The same threat twice, far apart: no cell answers both.
const Rows TWO_FOUR_CHAIN_THREATS = {"", "..................x", "", ".....o", ".....o",
    "......oo..o", "", "", "", "", "", "", "", "...........o", "...........o", "............oo..o",
    "", "", ".x"};

// --- Steps 5 to 8: the outright decisions ------------------------------------------------------

struct DecisionCase {
    const char*      name;
    const Rows*      rows;
    std::vector<int> candidates;
    int              winFlag;
    int              forcedFlag;
};

TEST(AnalyseTest, OutrightDecisionsForBothSides) {
    const DecisionCase cases[] = {
        // The opponent's five point outranks an own open four.
        {"five beats open four", &FIVE_AND_OPEN_FOUR, {CellOf(6, 5)}, 0, 1},
        // An own five point outranks the opponent's (the scan stops at it).
        {"own five first", &TWO_SIDES_FIVE, {CellOf(0, 12)}, 1, 0},
        // Of two opponent five points only the lowest cell is blocked.
        {"two five points", &TWO_FIVE_POINTS, {CellOf(0, 3)}, 0, 1},
        {"open four", &OPEN_FOUR, {CellOf(2, 12)}, 1, 0},
        {"double four", &DOUBLE_FOUR, {CellOf(10, 10)}, 1, 0},
        {"four-three", &FOUR_THREE_WINS, {CellOf(6, 10)}, 1, 0},
        {"double three", &DOUBLE_THREE_ALONE, {CellOf(7, 10)}, 1, 0},
    };
    for (const DecisionCase& c : cases) {
        for (const Sides& s : BOTH_SIDES) {
            SCOPED_TRACE(std::string(c.name) + (s.us == BLACK ? " / Black" : " / White"));
            auto e = Position(*c.rows, s.exchanged);
            ASSERT_TRUE(e);
            Node node;
            AnalyseNode(*e, s.us, node);
            EXPECT_EQ(Candidates(node), c.candidates);
            EXPECT_EQ(e->WinFlag, c.winFlag);
            EXPECT_EQ(e->ForcedFlag, c.forcedFlag);
            EXPECT_EQ(e->ForcedCount, 1);
        }
    }
}

// --- Step 9: a four-three whose block makes an opponent four ------------------------------------

TEST(AnalyseTest, FourThreeWhoseBlockMakesAFourIsNotAWin) {
    const int fourThree = CellOf(6, 10), opponentFive = CellOf(7, 11);
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(FOUR_THREE_BLOCK_FOURS, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node);
        ASSERT_EQ(List(*e, 4), std::vector<int>{fourThree});
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->ForcedFlag, 0);
        // The sequence went on to the sampling; the marks of the failed check stay in force: the
        // four-three cell is a candidate and the cell where the opponent's four would complete
        // carries at least the block bonus.
        const std::vector<int> candidates = Candidates(node);
        EXPECT_GT(candidates.size(), 2u);
        EXPECT_TRUE(Contains(candidates, fourThree));
        EXPECT_TRUE(Contains(candidates, opponentFive));
        EXPECT_GE(e->CandidateMark[opponentFive], e->BlockBonus);
    }
}

// --- Step 12: a double open three only wins when the opponent has no four -----------------------

TEST(AnalyseTest, DoubleThreeIsRefusedWhileTheOpponentCanMakeAFour) {
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(DOUBLE_THREE_OPP_FOUR, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node, {.ply = 1});
        ASSERT_EQ(List(*e, 8), std::vector<int>{CellOf(7, 10)});
        ASSERT_GT(e->ThreatLists[11][0], 0);
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->ForcedFlag, 0);
        // A quiet node off the root with no earlier wide node gets the wide cap.
        EXPECT_EQ(e->Request.MaxMoves, 24);
        const std::vector<int> candidates = Candidates(node);
        EXPECT_GT(candidates.size(), 1u);
        EXPECT_TRUE(Contains(candidates, CellOf(7, 10)));
    }
}

// Step 12 also refuses the double open three while the opponent holds a four-three point, even
// one the defence detector finds harmless (no plain four point: list 11 is empty).
TEST(AnalyseTest, DoubleThreeIsRefusedWhileTheOpponentHasAFourThreePoint) {
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(DOUBLE_THREE_OPP_FOUR_THREE, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node, {.ply = 1});
        ASSERT_EQ(List(*e, 8), std::vector<int>{CellOf(16, 15)});
        ASSERT_EQ(List(*e, 7), (std::vector<int>{CellOf(6, 10), CellOf(7, 10)}));
        for (int list : {5, 6, 11, 26, 27})
            ASSERT_EQ(e->ThreatLists[list][0], 0) << list;
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->ForcedFlag, 0);  // no threat produced a defence set
        EXPECT_EQ(e->Request.MaxMoves, 24);
        EXPECT_GT(node.candidates[0], 1);
        EXPECT_TRUE(Contains(Candidates(node), CellOf(16, 15)));
    }
}

// --- Steps 5 and 6: the marks are cleared only after the five block -------------------------

TEST(AnalyseTest, MarksAreClearedAfterTheFiveBlock) {
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        for (const Rows* rows : {&FIVE_AND_OPEN_FOUR, &OPEN_FOUR}) {
            auto e = Position(*rows, s.exchanged);
            ASSERT_TRUE(e);
            std::fill(std::begin(e->CandidateMark), std::end(e->CandidateMark), int16_t(7));
            std::fill(std::begin(e->DefenceShare), std::end(e->DefenceShare), uint16_t(9));
            Node node;
            AnalyseNode(*e, s.us, node);
            const bool blocked = rows == &FIVE_AND_OPEN_FOUR;
            ASSERT_EQ(e->ForcedFlag, blocked ? 1 : 0);
            const int16_t  mark  = blocked ? 7 : 0;
            const uint16_t share = blocked ? 9 : 0;
            for (int cell = 0; cell <= CELL_NB; ++cell)
                ASSERT_EQ(e->CandidateMark[cell], mark) << cell;
            for (int cell = 0; cell < CELL_NB; ++cell)
                ASSERT_EQ(e->DefenceShare[cell], share) << cell;
        }
    }
}

// --- Steps 11 and 13: the common defence
// ----------------------------------------------------------

TEST(AnalyseTest, SingleOpenFourThreatIsAnsweredByItsThreeCells) {
    const std::vector<int> defence = {CellOf(4, 10), CellOf(6, 10), CellOf(9, 10)};
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(SINGLE_OPEN_FOUR_THREAT, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node, {.budget = 9, .ply = 1});
        ASSERT_EQ(List(*e, 5), std::vector<int>{CellOf(6, 10)});
        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->SamplingMode, 0);
        EXPECT_EQ(e->ForcedCount, 3);
        // Nothing but the defence: the marks were cleared and the side to move has no four.
        EXPECT_EQ(Candidates(node), defence);
        const auto& ownScores = s.us == BLACK ? e->CellScoreBlack : e->CellScoreWhite;
        for (int cell : defence) {
            EXPECT_EQ(e->CandidateMark[cell], 185) << cell;
            EXPECT_EQ(e->MoveScore[1][cell], uint16_t(ownScores[cell] + 185)) << cell;
        }
    }
}

TEST(AnalyseTest, ThreatsWithoutACommonAnswerLeaveOnlyOwnFours) {
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(TWO_THREATS, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node);
        ASSERT_EQ(e->ThreatLists[5][0], 2);
        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->ForcedCount, 1);
        EXPECT_EQ(e->SamplingMode, 0);
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(Candidates(node), (std::vector<int>{CellOf(14, 10), CellOf(15, 10)}));
    }
}

// A failed four-three check leaves its marks; the common defence then assigns its mark, so the
// block bonus the check put on (7,11) is replaced, not added to.
TEST(AnalyseTest, DefenceMarksReplaceTheFourThreeMarks) {
    const int fourThree = CellOf(6, 10), four = CellOf(7, 10);
    const int blockBonusCell = CellOf(7, 11), otherDefence = CellOf(11, 11);
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(FOUR_THREE_UNDER_THREAT, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node);
        ASSERT_EQ(List(*e, 4), std::vector<int>{fourThree});
        ASSERT_EQ(List(*e, 5), (std::vector<int>{blockBonusCell, otherDefence}));
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->ForcedCount, 2);
        EXPECT_EQ(
            Candidates(node), (std::vector<int>{fourThree, four, blockBonusCell, otherDefence}));
        EXPECT_EQ(e->CandidateMark[fourThree], 1);
        EXPECT_EQ(e->CandidateMark[four], 1);
        EXPECT_EQ(e->CandidateMark[blockBonusCell], 185);
        EXPECT_EQ(e->CandidateMark[otherDefence], 185);
    }
}

DefenceSet SetOf(std::initializer_list<int> cells) {
    DefenceSet set{};
    for (int cell : cells)
        set.cells[++set.cells[0]] = int16_t(cell);
    return set;
}

std::vector<int> CellsOf(const DefenceSet& set) {
    return std::vector<int>(set.cells + 1, set.cells + 1 + set.cells[0]);
}

TEST(AnalyseTest, IntersectionKeepsOrderAndRepetitionsOfTheCommonDefence) {
    struct Case {
        DefenceSet       common, t;
        std::vector<int> kept;
    };

    const Case cases[] = {
        {SetOf({5, 7, 5, 9}), SetOf({9, 5}), {5, 5, 9}},
        {SetOf({5, 7, 5, 9}), SetOf({9, 9, 9}), {9}},
        {SetOf({3, 4, 8}), SetOf({8, 4, 9}), {4, 8}},
        {SetOf({3, 4, 8}), SetOf({}), {}},
        {SetOf({}), SetOf({1, 2}), {}},
    };
    for (const Case& c : cases) {
        DefenceSet common = c.common;
        IntersectDefence(common, c.t);
        EXPECT_EQ(CellsOf(common), c.kept);
    }
}

// A four-chain threat is the only threat: the node would be a sampled leaf (lists 0 to 7 empty).
// Its defence set, repetitions included, becomes the common defence; with several answers the
// node stays a sampled leaf, while two threats without a common answer force a search.
TEST(AnalyseTest, FourChainThreatsAndSampledLeaves) {
    for (const Sides& s : BOTH_SIDES) {
        SCOPED_TRACE(s.us == BLACK ? "Black" : "White");
        auto e = Position(FOUR_CHAIN_THREAT, s.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, s.us, node);
        for (int list = 0; list <= 7; ++list)
            ASSERT_EQ(e->ThreatLists[list][0], 0) << list;
        ASSERT_EQ(List(*e, 26), std::vector<int>{CellOf(8, 5)});

        DefenceSet set{};
        const bool real = s.us == BLACK ? DefendFourChain<BLACK>(*e, CellOf(8, 5), set)
                                        : DefendFourChain<WHITE>(*e, CellOf(8, 5), set);
        ASSERT_TRUE(real);
        std::vector<int> distinct = CellsOf(set);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        ASSERT_LT(distinct.size(), size_t(set.cells[0]));  // the set repeats a cell

        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->SamplingMode, 0);
        EXPECT_EQ(e->ForcedCount, set.cells[0]);  // repetitions count
        EXPECT_EQ(Candidates(node), distinct);

        AnalyseNode(*e, s.us, node, {.budget = 9, .ply = 1});
        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->SamplingMode, 1);
        EXPECT_EQ(e->Request.MaxMoves, 16);
        EXPECT_EQ(node.candidates[0], 0);

        auto two = Position(TWO_FOUR_CHAIN_THREATS, s.exchanged);
        ASSERT_TRUE(two);
        AnalyseNode(*two, s.us, node, {.budget = 9, .ply = 1});
        ASSERT_EQ(two->ThreatLists[26][0], 2);
        EXPECT_EQ(two->ForcedFlag, 1);
        EXPECT_EQ(two->ForcedCount, 1);
        EXPECT_EQ(two->SamplingMode, 0);
        EXPECT_EQ(node.candidates[0], 0);
    }
}

// Under a threat the White four-support marking also weighs the own threes (level 4) through the
// own four cells: a defence cell on such a three gains the three's weight, and the four cell half
// of it. The Black form leaves both alone.
TEST(AnalyseTest, WhiteFourSupportUnderAThreatWeighsItsThrees) {
    const int defenceOnThree = CellOf(8, 3), otherDefence = CellOf(4, 3);
    const int four = CellOf(8, 5), secondFour = CellOf(9, 5);

    struct Expected {
        Sides side;
        int   onThree, four;
    };

    const Expected expected[] = {
        {{WHITE, true}, 185 + 203, 1 + (185 + 203) / 2}, {{BLACK, false}, 185, 1}};
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.side.us == BLACK ? "Black" : "White");
        // Drawn with x to move; the White case exchanges it.
        auto e = Position(FOUR_SUPPORT_UNDER_THREAT, x.side.exchanged);
        ASSERT_TRUE(e);
        Node node;
        AnalyseNode(*e, x.side.us, node);
        ASSERT_EQ(List(*e, 5), (std::vector<int>{otherDefence, defenceOnThree}));
        ASSERT_EQ(List(*e, 9), (std::vector<int>{four, secondFour}));
        EXPECT_EQ(e->WinFlag, 0);
        EXPECT_EQ(e->ForcedFlag, 1);
        EXPECT_EQ(e->ForcedCount, 2);
        EXPECT_EQ(
            Candidates(node), (std::vector<int>{otherDefence, defenceOnThree, four, secondFour}));
        EXPECT_EQ(e->CandidateMark[otherDefence], 185);
        EXPECT_EQ(e->CandidateMark[defenceOnThree], x.onThree);
        EXPECT_EQ(e->CandidateMark[four], x.four);
        EXPECT_EQ(e->CandidateMark[secondFour], 1);
    }
}

// --- Step 4: sampled leaves ---------------------------------------------------------------------

TEST(AnalyseTest, SamplingDecisionAndWidthCap) {
    struct Case {
        Request request;
        int     sampling;
        int     maxMoves;
    };

    const Case cases[] = {
        {{.budget = 9, .ply = 1}, 1, 16},
        {{.budget = 9, .ply = 3, .samplingCap = 24, .wideNodes = 1}, 1, 24},
        {{.budget = 10, .ply = 1}, 0, 24},
        {{.budget = 9, .ply = 2}, 0, 24},
        // An earlier wide node keeps the cap of the budget class: 3, plus 3 near the root.
        {{.budget = 9, .ply = 2, .wideNodes = 1}, 0, 6},
        {{.budget = 9, .ply = 4, .wideNodes = 1}, 0, 3},
        // Short of time, even plies and the root are sampled as well.
        {{.budget = 9, .ply = 2, .deadline = 5000}, 1, 16},
        {{.budget = 9, .ply = 0, .deadline = 5000}, 1, 16},
        {{.budget = 9, .ply = 0, .deadline = 5001}, 0, 32},
    };
    for (const Case& c : cases) {
        for (const Sides& s : BOTH_SIDES) {
            SCOPED_TRACE(testing::Message() << "budget " << c.request.budget << " ply "
                                            << c.request.ply << " deadline " << c.request.deadline
                                            << (s.us == BLACK ? " Black" : " White"));
            auto e = Position(QUIET, s.exchanged);
            ASSERT_TRUE(e);
            Node           node;
            const uint64_t before = e->NodesAnalysed;
            AnalyseNode(*e, s.us, node, c.request);
            EXPECT_EQ(e->NodesAnalysed, before + 1);
            EXPECT_EQ(e->SamplingMode, c.sampling);
            EXPECT_EQ(e->Request.MaxMoves, c.maxMoves);
            EXPECT_EQ(e->ForcedFlag, 0);
            EXPECT_EQ(e->WinFlag, 0);
            // A sampled leaf has no candidates; a searched node does.
            if (c.sampling) {
                EXPECT_EQ(node.candidates[0], 0);
            } else {
                EXPECT_GT(node.candidates[0], 0);
            }
        }
    }
}

// The sampled leaf is valued again the same way after a repeated analysis: the sampling leaves
// the cell scores as it found them.
TEST(AnalyseTest, SampledLeafValueIsRepeatable) {
    for (const Sides& s : BOTH_SIDES) {
        auto e = Position(QUIET, s.exchanged);
        ASSERT_TRUE(e);
        uint16_t scores[2][CELL_NB + 1];
        std::memcpy(scores[0], e->CellScoreBlack, sizeof scores[0]);
        std::memcpy(scores[1], e->CellScoreWhite, sizeof scores[1]);
        Node node;
        AnalyseNode(*e, s.us, node, {.budget = 9, .ply = 1});
        ASSERT_EQ(e->SamplingMode, 1);
        const int32_t value = e->NodeValue;
        EXPECT_EQ(std::memcmp(scores[0], e->CellScoreBlack, sizeof scores[0]), 0);
        EXPECT_EQ(std::memcmp(scores[1], e->CellScoreWhite, sizeof scores[1]), 0);
        e->NodeValue = 0;
        AnalyseNode(*e, s.us, node, {.budget = 9, .ply = 1});
        EXPECT_EQ(e->NodeValue, value);
    }
}

// --- Colour exchange ----------------------------------------------------------------------------

// Exchanging all stones and the side to move gives the same lists, the same width cap and the
// same outright decisions; only the marking forms may differ afterwards.
TEST(AnalyseTest, ColourExchangeGivesTheSameListsAndDecisions) {
    const Rows*   positions[] = {&FIVE_AND_OPEN_FOUR, &TWO_SIDES_FIVE, &TWO_FIVE_POINTS, &OPEN_FOUR,
          &DOUBLE_FOUR, &FOUR_THREE_BLOCK_FOURS, &FOUR_THREE_WINS, &DOUBLE_THREE_OPP_FOUR,
          &DOUBLE_THREE_ALONE, &SINGLE_OPEN_FOUR_THREAT, &TWO_THREATS, &QUIET,
          &FOUR_SUPPORT_UNDER_THREAT};
    const Request requests[]  = {{}, {.budget = 9, .ply = 1}, {.budget = 200, .ply = 2}};
    int           index       = 0;
    for (const Rows* rows : positions) {
        ++index;
        for (const Request& r : requests) {
            SCOPED_TRACE(testing::Message() << "position " << index << " ply " << r.ply);
            auto black = Position(*rows, false);
            auto white = Position(*rows, true);
            ASSERT_TRUE(black && white);
            Node bn, wn;
            AnalyseNode(*black, BLACK, bn, r);
            AnalyseNode(*white, WHITE, wn, r);
            for (int list = 0; list < THREAT_LIST_NB; ++list)
                EXPECT_EQ(List(*black, list), List(*white, list)) << "list " << list;
            EXPECT_EQ(black->Request.MaxMoves, white->Request.MaxMoves);
            EXPECT_EQ(black->SamplingMode, white->SamplingMode);
            EXPECT_EQ(black->WinFlag, white->WinFlag);
            EXPECT_EQ(black->ForcedFlag, white->ForcedFlag);
            EXPECT_EQ(black->ForcedCount, white->ForcedCount);
            if (black->WinFlag || black->ThreatLists[1][0] > 0) {
                EXPECT_EQ(Candidates(bn), Candidates(wn));
            }
        }
    }
}

// --- The contract on random positions ------------------------------------------------------

// Every profile marked current equals a recomputation from the codes.
bool CachedProfilesAreCurrent(Engine& e) {
    for (int cell = 0; cell < CELL_NB; ++cell)
        for (bool black : {true, false}) {
            if (!(black ? e.BlackProfileValid : e.WhiteProfileValid)[cell])
                continue;
            const Profile cached = (black ? e.BlackProfile : e.WhiteProfile)[cell];
            black ? ProfileBlack(e, cell) : ProfileWhite(e, cell);
            const Profile fresh = (black ? e.BlackProfile : e.WhiteProfile)[cell];
            if (std::memcmp(&cached, &fresh, sizeof cached) != 0)
                return false;
        }
    return true;
}

// The results the search relies on, checked from their definitions.
void ExpectContract(Engine& e, Colour us, const Node& node, const Request& r) {
    const std::vector<int> candidates = Candidates(node);
    EXPECT_GE(e.ForcedCount, 1);
    for (int cell : candidates)
        ASSERT_TRUE(cell >= 0 && cell < CELL_NB && e.Board[cell] == 0) << cell;
    if (e.WinFlag) {
        EXPECT_TRUE(candidates.size() == 1 || candidates.size() == 3);
        return;
    }
    if (e.ThreatLists[1][0] > 0) {  // the opponent's first five point is blocked
        EXPECT_EQ(candidates, std::vector<int>{e.ThreatLists[1][1]});
        EXPECT_EQ(e.ForcedFlag, 1);
        EXPECT_EQ(e.ForcedCount, 1);
        return;
    }
    if (e.SamplingMode) {
        EXPECT_TRUE(candidates.empty());
        EXPECT_EQ(e.Request.MaxMoves, r.samplingCap);
        return;
    }
    // The collection: the marked cells in cell order, ordered by own score plus mark.
    const auto&      ownScores = us == BLACK ? e.CellScoreBlack : e.CellScoreWhite;
    std::vector<int> marked;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const uint16_t want =
            e.CandidateMark[cell] != 0 ? uint16_t(ownScores[cell] + e.CandidateMark[cell]) : 0;
        ASSERT_EQ(e.MoveScore[r.ply][cell], want) << cell;
        if (e.CandidateMark[cell] != 0)
            marked.push_back(cell);
    }
    EXPECT_EQ(candidates, marked);
}

TEST(AnalyseTest, RandomPositionsKeepTheContractAndLeaveThePositionAlone) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::mt19937  rng(4242);
    const Request requests[] = {{.budget = 1000, .ply = 0}, {.budget = 9, .ply = 1},
        {.budget = 50, .ply = 2, .wideNodes = 1}, {.budget = 5, .ply = 4, .deadline = 100}};
    for (int round = 0; round < 100; ++round) {
        char text[CELL_NB];
        test::RandomBoardText(rng, text, 2 + round % 8);
        test::PlacedStones           stones(*e, text);
        const test::PositionSnapshot before(*e);
        for (const Request& r : requests)
            for (Colour us : {BLACK, WHITE}) {
                SCOPED_TRACE(testing::Message() << "round " << round << " ply " << r.ply
                                                << (us == BLACK ? " Black" : " White"));
                Node node;
                AnalyseNode(*e, us, node, r);
                EXPECT_EQ(test::CompareSnapshots(before, test::PositionSnapshot(*e), true), "");
                EXPECT_TRUE(CachedProfilesAreCurrent(*e));
                ExpectContract(*e, us, node, r);
                if (HasFailure())
                    return;
            }
    }
}

}  // namespace
}  // namespace pentad
