// Boards smaller than 20 x 20: random games on every size, with the analysis and the root search
// run on the way, never reach a cell outside the board; a five on the board's edge is found.

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/analyse.h"
#include "board/geometry.h"
#include "board/position_oracle.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "search/node_search.h"
#include "search/root_search.h"
#include "search/search_setup.h"
#include "support/test_position.h"

namespace pentad {
namespace {

// The root analysis of the side to move with the given budget; its candidates.
std::vector<int> RootCandidates(Engine& e, Colour side, int32_t budget) {
    int16_t  candidates[CANDIDATE_CAPACITY] = {};
    uint16_t counters[3]                    = {};
    e.SamplingCap                           = 16;
    e.Deadline                              = test::FAR_DEADLINE;
    FillBudgetThresholds(e);
    e.Request = AnalysisRequest{side, budget, 0, candidates, counters, 0};
    AnalyseSide(e, side);
    return std::vector<int>(candidates + 1, candidates + 1 + candidates[0]);
}

// "" or what lies off the board or on a stone: candidates, marks and the search's line.
std::string CheckOnBoard(const Engine& e, const std::vector<int>& cells, const char* what) {
    for (int cell : cells)
        if (!IsOnBoard(e, cell) || e.Board[cell] != EMPTY)
            return std::string(what) + " " + std::to_string(cell);
    for (int c = 0; c < CELL_NB; ++c)
        if (!IsOnBoard(e, c) && (e.CandidateMark[c] != 0 || e.CellScoreBlack[c] != 0))
            return "mark or score on cell " + std::to_string(c) + " off the board";
    return "";
}

// Games of random moves and analysed moves, biased towards the edges: every analysis keeps its
// candidates, marks and scores on the board, the incremental state equals its recomputation every
// third move, and every few moves the root search chooses a move on the board. Each game is taken
// back stone by stone at the end.
void PlayRandomGame(int size, uint32_t seed) {
    auto e = test::StartedEngine(seed, size);
    ASSERT_TRUE(e);
    std::mt19937           random(seed);
    std::vector<CellIndex> played;
    const auto             randomEmpty = [&] {
        for (;;) {
            // Half of the draws from the outer three rows and columns, where the edge matters.
            int x = int(random() % size), y = int(random() % size);
            if (random() % 2) {
                x = random() % 2 ? int(random() % 3) : size - 1 - int(random() % 3);
                y = int(random() % size);
                if (random() % 2)
                    std::swap(x, y);
            }
            if (e->Board[CellOf(x, y)] == EMPTY)
                return CellOf(x, y);
        }
    };
    const int plies = size * size / 4;
    for (int ply = 0; ply < plies; ++ply) {
        const Colour           side       = ply % 2 ? WHITE : BLACK;
        const int32_t          budget     = int32_t(30 * (1 + random() % 20));
        const std::vector<int> candidates = RootCandidates(*e, side, budget);
        ASSERT_EQ(CheckOnBoard(*e, candidates, "candidate"), "")
            << "size " << size << " ply " << ply;
        if (ply % 20 == 19) {
            ManualClock clock;
            test::PrepareSearch(*e, clock);
            e->RootSide     = side;
            e->SearchBudget = 300;
            SearchRoot(*e, side);
            ASSERT_EQ(CheckOnBoard(*e, {e->BestLine[1]}, "searched move"), "")
                << "size " << size << " ply " << ply;
        }
        const CellIndex move =
            !candidates.empty() && random() % 2 ? CellIndex(candidates[0]) : randomEmpty();
        PlaceStone(*e, move, side);
        played.push_back(move);
        if (ply % 3 == 2) {
            ASSERT_EQ(test::CheckAgainstBoard(*e), "") << "size " << size << " ply " << ply;
        }
        if (test::MakesFive(*e, move, side))
            break;
    }
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        RemoveStone(*e, *it);
    ASSERT_EQ(test::CheckAgainstBoard(*e), "");
}

TEST(SmallBoards, RandomGamesStayOnTheBoard) {
    for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; ++size)
        ASSERT_NO_FATAL_FAILURE(PlayRandomGame(size, uint32_t(size))) << "size " << size;
}

// A four touching the last row or column of a 15 x 15 board: its five point on the edge or the
// corner is the root's winning move; where the five point would lie beyond the edge there is no
// win, and the move chosen is on the board.
TEST(SmallBoards, FiveOnTheEdgeIsFound) {
    struct Case {
        std::vector<const char*> rows;
        int                      win;  // -1: no five point on the board
    };

    // Black to move: two stones more of Black's than White's would be White's turn, so the
    // stone counts are equal.
    const Case cases[] = {
        {{"", "", "", "", "", "", "", "", "", "", "", "o", "o", "o", ".........oxxxx."},
            CellOf(14, 14)},
        {{"o", "", "", "", "", "", "", "", "", ".........o", "..........x", "...........x",
             "o...........x", "o............x", ""},
            CellOf(14, 14)},
        {{"", "", "", "", "", "", "", "", "", "..............o", "..............x",
             "..............x", "..............x", "..............x", "o.o.o"},
            CellOf(14, 14)},
        {{"..........oxxxx", "o", "o", "o"}, -1},  // on 20 x 20 the five point would be 15,0
    };
    for (const Case& c : cases) {
        auto e = test::StartedEngine(1, 15);
        ASSERT_TRUE(e);
        DrawBoardText(e->BoardText, c.rows.data(), c.rows.size());
        PlaceBoardText(*e);
        ASSERT_EQ(e->MoveNumber % 2, 1) << c.rows.back();
        ManualClock clock;
        test::PrepareSearch(*e, clock);
        SearchRoot(*e, BLACK);
        if (c.win >= 0) {
            EXPECT_EQ(e->WinFlag, 1) << c.rows.back();
            EXPECT_EQ(e->BestLine[1], c.win) << c.rows.back();
        } else {
            EXPECT_TRUE(IsOnBoard(*e, e->BestLine[1]) && e->Board[e->BestLine[1]] == EMPTY);
            EXPECT_NE(e->BestLine[1], CellOf(15, 0));
        }
    }
}

}  // namespace
}  // namespace pentad
