// Stone placement: the empty board, worked examples, and random put/take/trial sequences checked
// against a recomputation from Board.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "board/position_oracle.h"
#include "board/random.h"
#include "board/stones.h"
#include "patterns/cell_summary.h"
#include "patterns/startup_tables.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// Drives placing, taking off and trial stones on boards of several sizes and compares the
// incremental state with the slow recomputation. Worked examples pin down edge codes and two
// neighbouring stones; random walks and board fills then cover long sequences. The walks keep a
// stack of puts with a snapshot from before each, so stones come off last in, first out, and each
// removal must give back its snapshot. For trial stones the test writes Board itself, and scores,
// windows and the key must hold still. In this first test the edge counts the same in both views,
// so both colours share their codes.
TEST(Stones, EdgeCodesAfterReset) {
    auto e = test::HandBuiltEngine(1, false);

    struct Case {
        int      cell;
        uint16_t code[4];
    };

    const Case cases[] = {
        {0, {162, 162, 162, 216}}, {21, {486, 486, 486, 504}}, {210, {0, 0, 0, 0}},
        {399, {54, 54, 54, 216}},  // mirror of cell 0: forward edges, and backward in direction 3
    };
    for (const auto& c : cases)
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(e->LineCodeBlack[c.cell][d], c.code[d]) << c.cell << " d" << d;
            EXPECT_EQ(e->LineCodeWhite[c.cell][d], c.code[d]) << c.cell << " d" << d;
        }
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");
}

TEST(Stones, BlackOn210ThenWhiteOn211) {
    auto           e        = test::HandBuiltEngine(2, false);
    const uint16_t black211 = e->LineCodeBlack[211][0], white211 = e->LineCodeWhite[211][0];
    const uint16_t black206 = e->LineCodeBlack[206][0], white206 = e->LineCodeWhite[206][0];
    const uint16_t scoreBlack = e->CellScoreBlack[210], scoreWhite = e->CellScoreWhite[210];

    PlaceStone(*e, 210, BLACK);
    // 210 lies one step backward of 211, the digit worth 81: an own stone adds 81 and an opposing
    // one 162. From 206 it is four steps forward, the digit worth 1.
    EXPECT_EQ(e->LineCodeBlack[211][0], black211 + 81);
    EXPECT_EQ(e->LineCodeWhite[211][0], white211 + 162);
    EXPECT_EQ(e->LineCodeBlack[206][0], black206 + 1);
    EXPECT_EQ(e->LineCodeWhite[206][0], white206 + 2);
    // Cell 210 is (10,10), far enough from the edges to lie in five windows of each of the four
    // directions.
    EXPECT_EQ(e->BlackOnlyWindows, 20);
    EXPECT_EQ(e->WhiteOnlyWindows, 0);
    EXPECT_EQ(e->PositionKey, e->ZobristKeys[400 + 210]);
    EXPECT_EQ(e->CellScoreBlack[210], 0);
    EXPECT_EQ(e->CellScoreWhite[210], 0);
    EXPECT_EQ(e->SavedScoreBlack[210], scoreBlack);
    EXPECT_EQ(e->SavedScoreWhite[210], scoreWhite);

    uint16_t frozen[2][4];
    for (int d = 0; d < 4; ++d) {
        frozen[0][d] = e->LineCodeBlack[210][d];
        frozen[1][d] = e->LineCodeWhite[210][d];
    }
    // The five row windows holding 210 start at 206 to 210, and all but the first also hold 211,
    // so four windows become mixed. The other directions have no window with both cells.
    PlaceStone(*e, 211, WHITE);
    EXPECT_EQ(e->BlackOnlyWindows, 20 - 4);  // the four windows holding both cells are mixed
    EXPECT_EQ(e->WhiteOnlyWindows, 20 - 4);
    EXPECT_EQ(e->PositionKey, e->ZobristKeys[400 + 210] ^ e->ZobristKeys[800 + 211]);
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(e->LineCodeBlack[210][d], frozen[0][d]) << "occupied cell's codes changed";
        EXPECT_EQ(e->LineCodeWhite[210][d], frozen[1][d]) << "occupied cell's codes changed";
    }
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");

    // Stones come off in reverse order: the codes and saved scores of 210 date from before 211 was
    // placed, so they fit the board only once 211 is gone. RemoveStone and PlaceStone with EMPTY
    // are both used, as either must take a stone off.
    RemoveStone(*e, 211);
    PlaceStone(*e, 210, EMPTY);
    EXPECT_EQ(e->BlackOnlyWindows, 0);
    EXPECT_EQ(e->PositionKey, 0u);
    EXPECT_EQ(e->CellScoreBlack[210], scoreBlack);
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");
}

// New weights rescore the empty cells from their codes; occupied cells keep score 0.
TEST(Stones, RescoreCellsWithStonesOnTheBoard) {
    auto e = test::HandBuiltEngine(4, false);
    for (CellIndex c : {CellIndex(210), CellIndex(211), CellIndex(231), CellIndex(0)})
        PlaceStone(*e, c, c % 2 ? WHITE : BLACK);
    for (int level = 0; level < 10; ++level)
        e->LevelWeight[level] = 30000 + 1000 * level;  // sums wrap around 2^16
    // The weights were written directly, so class and cell scores are out of date until this call.
    // Class 99 now scores 78000 - 65536 = 12464.
    RescoreCells(*e);
    EXPECT_EQ(test::CheckAgainstBoard(*e), "");
}

TEST(Stones, ZobristKeysDrawnInOrder) {
    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, 12345);
    InitZobristKeys(*e);
    auto draws = std::make_unique<Engine>();
    SetRandomSeed(*draws, 12345);
    // A second engine with the same seed replays the stream: Black's 400 cells, then White's, four
    // draws per key, the first unshifted and the fourth shifted by 48 bits. One extra draw in
    // InitZobristKeys would put the later keys out of step.
    for (int colour = 1; colour <= 2; ++colour)
        for (int c = 0; c < 400; ++c) {
            uint64_t key = 0;
            for (int part = 0; part < 4; ++part)
                key += uint64_t(NextRandom(*draws)) << (16 * part);
            ASSERT_EQ(e->ZobristKeys[colour * 400 + c], key) << colour << "," << c;
        }
    for (int c = 0; c < 400; ++c)
        EXPECT_EQ(e->ZobristKeys[c], 0u);  // colour 0 has no keys
}

// Random walks of puts, LIFO take-offs and nested trial excursions. After every step the whole
// incremental state must equal the recomputation from Board; a take-off must restore exactly the
// state before the matching put; trial stones must leave scores, windows and the key alone and
// restore every code, also those of occupied cells.
void RandomWalk(Engine& e, uint32_t seed, int steps) {
    std::mt19937 random(seed);

    struct Put {
        CellIndex                               cell;
        std::unique_ptr<test::PositionSnapshot> before;
    };

    std::vector<Put> stack;
    // Draws until it hits a cell holding 0, so it would not end on a full board; the stone limit
    // below leaves room. Cells outside a smaller board hold OFF_BOARD and are never returned.
    auto             randomEmptyCell = [&] {
        for (;;) {
            const int c = int(random() % 400);
            if (e.Board[c] == 0)
                return CellIndex(c);
        }
    };
    auto readSomeProfiles = [&] {  // sets valid flags, so that a missed clear shows as stale
        for (int i = 0; i < 30; ++i) {
            const int c = int(random() % 400);
            CurrentProfile<BLACK>(e, c);
            CurrentProfile<WHITE>(e, c);
        }
    };
    for (int step = 0; step < steps; ++step) {
        const unsigned action = random() % 10;
        // At most 250 stones on 20 x 20, as many per cell on a smaller board.
        const size_t most = size_t(e.BoardSize * e.BoardSize * 5 / 8);
        // With an empty stack, actions 0 to 2 fall through to a put. Above the limit, which is 250
        // for 20 x 20 and 140 for 15 x 15, a take-off is forced.
        if (!stack.empty() && (action < 3 || stack.size() > most)) {
            // This refers into the stack, so the entry is popped only after its snapshot has been
            // compared.
            const Put& put = stack.back();
            if (random() % 2)
                RemoveStone(e, put.cell);
            else
                PlaceStone(e, put.cell, EMPTY);
            ASSERT_EQ(test::CompareSnapshots(test::PositionSnapshot(e), *put.before, true), "")
                << "after taking off " << put.cell << " at step " << step;
            stack.pop_back();
        } else if (action < 8) {
            const CellIndex c      = randomEmptyCell();
            const int       colour = 1 + int(random() % 2);
            // The snapshot and the two scores have to be read before PlaceStone, which sets the
            // cell's scores to 0.
            stack.push_back({c, std::make_unique<test::PositionSnapshot>(e)});
            const uint16_t scoreBlack = e.CellScoreBlack[c], scoreWhite = e.CellScoreWhite[c];
            PlaceStone(e, c, colour);
            ASSERT_EQ(e.SavedScoreBlack[c], scoreBlack);
            ASSERT_EQ(e.SavedScoreWhite[c], scoreWhite);
        } else {
            const test::PositionSnapshot           before(e);
            std::vector<std::pair<CellIndex, int>> trials;
            const int                              depth = 1 + int(random() % 6);
            for (int t = 0; t < depth; ++t) {
                const CellIndex c      = randomEmptyCell();
                const int       colour = 1 + int(random() % 2);
                // The named and template forms are mixed at random, here and in the removal, so a
                // stone added by one may be taken off by the other.
                if (colour == BLACK)
                    (random() % 2 ? AddTrialBlack(e, c) : AddTrial<BLACK>(e, c));
                else
                    (random() % 2 ? AddTrialWhite(e, c) : AddTrial<WHITE>(e, c));
                // SlowLineCode finds the trial stone through Board, and without this mark
                // randomEmptyCell could pick the same cell again.
                e.Board[c] = colour;
                trials.push_back({c, colour});
                // Flags set while trial stones stand must be cleared by a later trial or removal
                // that changes those codes, or CheckAgainstBoard finds a stale profile at the end
                // of the step.
                readSomeProfiles();
                // Codes of empty cells are exact with the trial stones; nothing else moved.
                for (int n = 0; n < 400; ++n)
                    for (int d = 0; d < 4 && e.Board[n] == 0; ++d) {
                        ASSERT_EQ(e.LineCodeBlack[n][d], test::SlowLineCode(e, n, d, BLACK));
                        ASSERT_EQ(e.LineCodeWhite[n][d], test::SlowLineCode(e, n, d, WHITE));
                    }
                // The test itself changed Board, so that part is copied back from before; codes
                // are expected to differ and are left out.
                test::PositionSnapshot during(e);
                std::copy(before.board, before.board + 400, during.board);
                ASSERT_EQ(test::CompareSnapshots(during, before, false), "") << "during a trial";
            }
            // Reverse order, so each removal meets the same stones that were there right after its
            // addition.
            for (auto it = trials.rbegin(); it != trials.rend(); ++it) {
                if (it->second == BLACK)
                    (random() % 2 ? RemoveTrialBlack(e, it->first)
                                  : RemoveTrial<BLACK>(e, it->first));
                else
                    (random() % 2 ? RemoveTrialWhite(e, it->first)
                                  : RemoveTrial<WHITE>(e, it->first));
                e.Board[it->first] = 0;
            }
            ASSERT_EQ(test::CompareSnapshots(test::PositionSnapshot(e), before, true), "")
                << "after trials at step " << step;
        }
        readSomeProfiles();
        ASSERT_EQ(test::CheckAgainstBoard(e), "") << "at step " << step;
    }
    while (!stack.empty()) {
        RemoveStone(e, stack.back().cell);
        ASSERT_EQ(
            test::CompareSnapshots(test::PositionSnapshot(e), *stack.back().before, true), "");
        stack.pop_back();
    }
    ASSERT_EQ(test::CheckAgainstBoard(e), "");
}

TEST(Stones, RandomWalksWithRandomClassTables) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        // Even seeds draw weights from 20000 to 64999, so scores wrap in half of the walks.
        auto e = test::HandBuiltEngine(seed, /*wrapWeights=*/seed % 2 == 0);
        ASSERT_EQ(test::CheckAgainstBoard(*e), "");
        // A fatal assertion inside RandomWalk only leaves RandomWalk; this wrapper makes the test
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(RandomWalk(*e, seed, 400)) << "seed " << seed;
    }
}

TEST(Stones, RandomWalksWithRealTables) {
    for (uint32_t seed = 11; seed <= 12; ++seed) {
        auto e = test::StartedEngine(seed);
        ASSERT_TRUE(e);
        ASSERT_EQ(test::CheckAgainstBoard(*e), "");
        ASSERT_NO_FATAL_FAILURE(RandomWalk(*e, seed, 400)) << "seed " << seed;
    }
}

// The same walks on every smaller board: the codes at its edge, its windows and the cells beyond it
// (never touched, OFF_BOARD, scores 0) against the recomputation for that size.
TEST(Stones, RandomWalksOnEverySmallerBoard) {
    for (int size = MIN_BOARD_SIZE; size < BOARD_SIZE; ++size) {
        const uint32_t seed = uint32_t(size);
        auto           e    = test::HandBuiltEngine(seed, /*wrapWeights=*/size % 2 == 0, size);
        ASSERT_EQ(test::CheckAgainstBoard(*e), "") << "size " << size;
        ASSERT_NO_FATAL_FAILURE(RandomWalk(*e, seed, 200)) << "size " << size;
    }
    auto e = test::StartedEngine(15, 15);
    ASSERT_TRUE(e);
    ASSERT_EQ(test::CheckAgainstBoard(*e), "");
    ASSERT_NO_FATAL_FAILURE(RandomWalk(*e, 15, 300));
}

// Dense boards: long runs of puts only, checked at the end (frozen codes of many occupied cells).
void FillBoard(int size) {
    auto             e = test::HandBuiltEngine(7, true, size);
    std::mt19937     random(7);
    std::vector<int> cells;
    // Rows stay 20 apart whatever the size, so the cells of a smaller board are not consecutive:
    // on 15 x 15 the second row starts at 20.
    for (int c = 0; c < 400; ++c)
        if (c % 20 < size && c / 20 < size)
            cells.push_back(c);
    const int count = int(cells.size());
    std::shuffle(cells.begin(), cells.end(), random);
    const test::PositionSnapshot empty(*e);
    for (int i = 0; i < count; ++i) {
        PlaceStone(*e, CellIndex(cells[i]), 1 + i % 2);
        // Checks after every 50th stone and after the last, which for 15 x 15 is the 225th. On the
        // full board no empty cell is left, so that last check rests on zero scores, window counts
        // and the key.
        if (i % 50 == 49 || i == count - 1) {
            ASSERT_EQ(test::CheckAgainstBoard(*e), "") << "after " << i + 1 << " stones";
        }
    }
    // Taking off in reverse must bring back the empty state exactly, including the codes of cells
    // that were occupied while their neighbours filled up.
    for (int i = count - 1; i >= 0; --i)
        RemoveStone(*e, CellIndex(cells[i]));
    EXPECT_EQ(test::CompareSnapshots(test::PositionSnapshot(*e), empty, true), "");
}

TEST(Stones, FillingTheBoard) {
    for (int size : {20, 15, 17})
        ASSERT_NO_FATAL_FAILURE(FillBoard(size)) << "size " << size;
}

}  // namespace
}  // namespace pentad
