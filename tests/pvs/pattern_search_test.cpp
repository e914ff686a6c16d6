// The pattern search and its evaluation: the value is the same under the board's symmetries and
// the exchange of colours, a win it reports is a proof of the right length, a cut search shows no
// win it did not prove, one thread at a fixed depth repeats itself, and several threads agree on a
// forced win.

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "book/book.h"
#include "pvs/evaluate.h"
#include "pvs/pattern_position.h"
#include "pvs/pattern_search.h"
#include "pvs/plain_search.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

// Random stones near the middle, in turn, stopping before anyone makes five.
std::vector<int> RandomGame(std::mt19937& random, int size, int stones) {
    PatternBoard board;
    board.Reset(size);
    std::vector<int> moves;
    for (int k = 0; k < stones; ++k) {
        int cell;
        do {
            cell = CellOf(3 + int(random() % (size - 6)), 3 + int(random() % (size - 6)));
        } while (!board.IsEmpty(cell));
        if (board.Threat(board.ToMove(), cell) == T_F5)
            break;
        board.Put(cell);
        moves.push_back(cell);
    }
    return moves;
}

TEST(PatternEvaluation, SameUnderSymmetriesAndColours) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 60; ++trial) {
        const int              size  = MIN_BOARD_SIZE + trial % (BOARD_SIZE - MIN_BOARD_SIZE + 1);
        const std::vector<int> moves = RandomGame(random, size, 4 + int(random() % 40));
        int32_t                values[2][8];
        for (int exchange = 0; exchange < 2; ++exchange)
            for (int symmetry = 0; symmetry < 8; ++symmetry) {
                // The exchange of colours: White moved first, and the side to move is the other
                // colour with the same stones as its own.
                PatternBoard board;
                board.Reset(size);
                for (size_t k = 0; k < moves.size(); ++k) {
                    const bool black = (k % 2 == 0) != (exchange == 1);
                    board.SetToMove(black ? BLACK : WHITE);
                    board.Put(TransformCell(int16_t(moves[k]), symmetry, size));
                }
                const bool blackToMove = (moves.size() % 2 == 0) != (exchange == 1);
                board.SetToMove(blackToMove ? BLACK : WHITE);
                values[exchange][symmetry] = Evaluate(board);
            }
        for (int exchange = 0; exchange < 2; ++exchange)
            for (int symmetry = 0; symmetry < 8; ++symmetry)
                EXPECT_EQ(values[exchange][symmetry], values[0][0]) << trial;
    }
}

struct PatternSearchRuns : ::testing::Test {
    std::unique_ptr<TranspositionTable> table{TranspositionTable::Create(18)};
    ManualClock                         clock;

    PatternResult Search(PatternSearch& search, const PatternBoard& board, int depth) {
        PatternLimits limits;
        limits.maxDepth = depth;
        return search.Search(board, *table, clock, limits);
    }
};

PatternBoard BoardOf(
    std::initializer_list<int> black, std::initializer_list<int> white, Colour toMove) {
    int32_t stones[CELL_NB] = {};
    for (int cell : black)
        stones[cell] = BLACK;
    for (int cell : white)
        stones[cell] = WHITE;
    PatternBoard board;
    PlaceStones(board, BOARD_SIZE, stones, toMove);
    return board;
}

TEST_F(PatternSearchRuns, ProvenResultsScoreTheirLength) {
    PatternSearch search;
    // Black's two open twos crossing at 9,9 and a three to make: a four-three or a double three
    // wins in a few plies; the search proves a win and its line ends in Black's five.
    const PatternBoard  board = BoardOf({CellOf(7, 9), CellOf(8, 9), CellOf(9, 7), CellOf(9, 8)},
         {CellOf(3, 3), CellOf(15, 3), CellOf(3, 15)}, BLACK);
    const PatternResult win   = Search(search, board, 10);
    ASSERT_TRUE(win.report.scoreKnown);
    ASSERT_GE(win.report.score, PROOF_BOUND);
    const int plies = WIN_SCORE - win.report.score;
    EXPECT_EQ(plies % 2, 1);  // Black's own stone makes the five
    // A plain search that tries every defence agrees: after the move played, every reply of
    // White's leaves Black a win in the plies that remain.
    PatternBoard proof = board;
    proof.Put(win.move);
    for (int reply = 0; reply < CELL_NB; ++reply) {
        if (!proof.IsEmpty(reply))
            continue;
        proof.Put(reply);
        EXPECT_TRUE(AttackerWins(proof, plies - 2)) << XOf(reply) << "," << YOf(reply);
        proof.Take();
    }

    // White to move in the same position loses no proven game yet: its score is no proof of a
    // loss unless every defence fails; whichever it is, it is not a win.
    PatternBoard other = board;
    other.SetToMove(WHITE);
    const PatternResult defence = Search(search, other, 6);
    EXPECT_LT(defence.report.score, PROOF_BOUND);
}

// Short wins the search reports on random positions, with every technique on, hold against every
// defence of a plain search.
TEST_F(PatternSearchRuns, ReportedShortWinsHoldAgainstEveryDefence) {
    std::mt19937  random(9);
    PatternSearch search;
    search.features.singularExtension = true;
    search.features.averageEval       = true;
    int checked                       = 0;
    for (int trial = 0; trial < 40 && checked < 6; ++trial) {
        PatternBoard board;
        board.Reset(BOARD_SIZE);
        for (int cell : RandomGame(random, BOARD_SIZE, 16 + trial % 20))
            board.Put(cell);
        const PatternResult r = Search(search, board, 9);
        if (!r.report.scoreKnown || r.report.score < PROOF_BOUND || WIN_SCORE - r.report.score > 5)
            continue;
        ++checked;
        EXPECT_TRUE(AttackerWins(board, WIN_SCORE - r.report.score)) << trial;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(PatternSearchRuns, OneThreadAtAFixedDepthRepeatsItself) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 4; ++trial) {
        PatternBoard board;
        board.Reset(BOARD_SIZE);
        for (int cell : RandomGame(random, BOARD_SIZE, 12 + trial * 5))
            board.Put(cell);
        PatternSearch       search;
        const PatternResult a = Search(search, board, 6);
        const PatternResult b = Search(search, board, 6);
        EXPECT_EQ(a.move, b.move);
        EXPECT_EQ(a.report.nodes, b.report.nodes);
        EXPECT_EQ(a.report.score, b.report.score);
    }
}

// A search that keeps the table gains where the root follows the last one, as after the reply
// the last search expected; any other root, or the same one again, is searched exactly as by a
// fresh search.
TEST_F(PatternSearchRuns, AKeptTableServesOnlyARootThatFollows) {
    std::mt19937 random(11);
    uint64_t     keptNodes = 0, freshNodes = 0;
    int          followed = 0;
    for (int trial = 0; trial < 8; ++trial) {
        const std::vector<int> game = RandomGame(random, BOARD_SIZE, 14 + trial * 2);
        PatternBoard           before, other;
        before.Reset(BOARD_SIZE);
        other.Reset(BOARD_SIZE);
        for (size_t k = 0; k < game.size(); ++k) {
            before.Put(game[k]);
            if (k > 0)
                other.Put(TransformCell(int16_t(game[k]), 1, BOARD_SIZE));
        }
        PatternSearch kept;
        kept.keepTable        = true;
        const PatternResult r = Search(kept, before, 6);
        if (r.decision != PatternDecision::SEARCHED || r.report.line[0] < 3)
            continue;
        // The ranking of the last iteration starts with the move played.
        ASSERT_GT(r.rankedCount, 0);
        EXPECT_EQ(r.ranked[0], r.move);
        PatternBoard after = before;
        after.Put(r.report.line[1]);
        after.Put(r.report.line[2]);
        const PatternResult follows = Search(kept, after, 6);
        PatternSearch       fresh;
        const PatternResult alone = Search(fresh, after, 6);
        ++followed;
        keptNodes += follows.report.nodes;
        freshNodes += alone.report.nodes;

        for (const PatternBoard* root : {&after, &other}) {
            const PatternResult a = Search(kept, *root, 6);
            const PatternResult b = Search(fresh, *root, 6);
            EXPECT_EQ(a.move, b.move) << trial;
            EXPECT_EQ(a.report.nodes, b.report.nodes) << trial;
            EXPECT_EQ(a.report.score, b.report.score) << trial;
        }
    }
    EXPECT_GT(followed, 2);
    EXPECT_LT(keptNodes, freshNodes);
}

// A clock that moves on by a millisecond at every reading: the deadline cuts the iterations at
// every possible place.
struct TickingClock : Clock {
    int32_t now = 0;

    int32_t Milliseconds() override { return now++; }
};

TEST_F(PatternSearchRuns, ACutSearchShowsNoUnprovenWin) {
    std::mt19937  random(5);
    PatternSearch search;
    // The techniques that are off by default must keep the same promise once switched on.
    search.features.singularExtension = true;
    search.features.averageEval       = true;
    for (int trial = 0; trial < 30; ++trial) {
        PatternBoard board;
        board.Reset(BOARD_SIZE);
        for (int cell : RandomGame(random, BOARD_SIZE, 20 + trial % 25))
            board.Put(cell);
        TickingClock  ticking;
        PatternLimits limits;
        limits.hardMs         = 3 + trial % 7;
        const PatternResult r = search.Search(board, *table, ticking, limits);
        ASSERT_GE(r.move, 0);
        EXPECT_TRUE(board.IsEmpty(r.move));
        if (r.report.scoreKnown && r.report.score >= PROOF_BOUND) {
            // Searched to its end, the position holds the same proven win.
            const PatternResult full = Search(search, board, r.report.depth + 2);
            EXPECT_GE(full.report.score, PROOF_BOUND) << trial;
        }
    }
}

TEST_F(PatternSearchRuns, ThreadsShareTheTableAndFindTheWin) {
    PatternSearch       search(3);
    const PatternBoard  board = BoardOf({CellOf(7, 9), CellOf(8, 9), CellOf(9, 7), CellOf(9, 8)},
         {CellOf(3, 3), CellOf(15, 3), CellOf(3, 15)}, BLACK);
    const PatternResult r     = Search(search, board, 10);
    EXPECT_GE(r.report.score, PROOF_BOUND);
    EXPECT_GT(r.report.nodes, 0u);
}

}  // namespace
}  // namespace pentad
