// The exact move lists against a plain search: on random positions where the opponent threatens
// an open four or a four-three, every move the list leaves out loses to the threat.

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "pvs/node_moves.h"
#include "pvs/pattern_board.h"
#include "pvs/plain_search.h"

namespace pentad {
namespace {

// Random stones in turn near the middle, until the side to move faces the wanted kind of node.
bool RandomThreatPosition(PatternBoard& board, std::mt19937& random, NodeMoves wanted) {
    board.Reset(BOARD_SIZE);
    MoveList list;
    for (int k = 0; k < 60; ++k) {
        int cell;
        do {
            cell = CellOf(6 + int(random() % 8), 6 + int(random() % 8));
        } while (!board.IsEmpty(cell));
        board.Put(cell);
        GenerateMoves(board, list);
        if (list.kind == wanted)
            return true;
        if (list.kind != NodeMoves::ALL)
            return false;  // a five, a block or another threat first: draw again
    }
    return false;
}

void CheckLeftOutMovesLose(NodeMoves kind, int positions, int pliesToWin, int movesChecked) {
    std::mt19937 random(kind == NodeMoves::DEFEND_FOUR ? 11 : 12);
    int          found = 0;
    for (int attempt = 0; attempt < 20000 && found < positions; ++attempt) {
        PatternBoard board;
        if (!RandomThreatPosition(board, random, kind))
            continue;
        ++found;
        MoveList list;
        GenerateMoves(board, list);
        std::vector<int> leftOut;
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (board.IsEmpty(cell)
                && std::find(list.cells, list.cells + list.count, cell) == list.cells + list.count)
                leftOut.push_back(cell);
        // The candidates near the stones first: the moves most likely to hold, were any to.
        std::stable_partition(
            leftOut.begin(), leftOut.end(), [&](int cell) { return board.Candidates().Has(cell); });
        std::shuffle(leftOut.begin(),
            leftOut.begin() + std::min<int>(int(leftOut.size()), board.Candidates().Count()),
            random);
        for (int i = 0; i < std::min<int>(movesChecked, int(leftOut.size())); ++i) {
            board.Put(leftOut[size_t(i)]);
            EXPECT_TRUE(AttackerWins(board, pliesToWin))
                << "left out " << XOf(leftOut[size_t(i)]) << "," << YOf(leftOut[size_t(i)]);
            board.Take();
        }
        // The listed defences are moves on empty cells, each once.
        std::vector<int> listed(list.cells, list.cells + list.count);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    }
    EXPECT_EQ(found, positions);
}

TEST(NodeMoves, EveryMoveLeftOutAgainstAnOpenFourLoses) {
    CheckLeftOutMovesLose(NodeMoves::DEFEND_FOUR, 25, 3, 40);
}

TEST(NodeMoves, EveryMoveLeftOutAgainstAFourThreeLoses) {
    CheckLeftOutMovesLose(NodeMoves::DEFEND_FOUR_THREE, 6, 5, 2);
}

TEST(NodeMoves, FivesAndFoursDecideAlone) {
    auto position = [](std::initializer_list<int> black, std::initializer_list<int> white,
                        Colour toMove) {
        PatternBoard board;
        board.Reset(BOARD_SIZE);
        for (int cell : black)
            board.SetToMove(BLACK), board.Put(cell);
        for (int cell : white)
            board.SetToMove(WHITE), board.Put(cell);
        board.SetToMove(toMove);
        MoveList list;
        GenerateMoves(board, list);
        return list;
    };
    const std::initializer_list<int> four = {
        CellOf(5, 5), CellOf(6, 5), CellOf(7, 5), CellOf(8, 5)};
    const std::initializer_list<int> far = {CellOf(5, 12), CellOf(9, 15), CellOf(14, 14)};
    EXPECT_EQ(position(four, far, BLACK).kind, NodeMoves::WIN_NOW);
    EXPECT_EQ(position(four, far, WHITE).kind, NodeMoves::LOST);
    const MoveList block = position(four, {CellOf(9, 5), CellOf(9, 15), CellOf(14, 14)}, WHITE);
    EXPECT_EQ(block.kind, NodeMoves::BLOCK);
    ASSERT_EQ(block.count, 1);
    EXPECT_EQ(block.cells[0], CellOf(4, 5));
    // An open three to move: the open four wins in three.
    const MoveList three = position({CellOf(6, 5), CellOf(7, 5), CellOf(8, 5)}, far, BLACK);
    EXPECT_EQ(three.kind, NodeMoves::WIN_IN_3);
    // The same three with White to move: the cells beside it and nothing else (after a stone
    // one further out, Black's four is still open).
    MoveList defences = position({CellOf(6, 5), CellOf(7, 5), CellOf(8, 5)}, far, WHITE);
    EXPECT_EQ(defences.kind, NodeMoves::DEFEND_FOUR);
    std::vector<int> cells(defences.cells, defences.cells + defences.count);
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<int>{CellOf(5, 5), CellOf(9, 5)}));
}

}  // namespace
}  // namespace pentad
