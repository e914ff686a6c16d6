// One game on the board as the web page plays it.

#include "web/board_game.h"

#include <algorithm>

namespace pentad {

namespace {

// Horizontal, vertical and the two diagonals.
constexpr int STEPS[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

}  // namespace

BoardGame::BoardGame(int boardSize) : size(std::clamp(boardSize, MIN_BOARD_SIZE, BOARD_SIZE)) { }

MoveFault BoardGame::Check(int x, int y) const {
    if (x < 0 || x >= size || y < 0 || y >= size)
        return MoveFault::OUTSIDE;
    if (Over())
        return MoveFault::GAME_OVER;
    if (stones[CellOf(x, y)] != EMPTY)
        return MoveFault::TAKEN;
    return MoveFault::NONE;
}

void BoardGame::Play(int x, int y) {
    const CellIndex cell = CellOf(x, y);
    stones[cell]         = ToMove();
    moves.push_back(cell);
    FindFive(cell);
}

bool BoardGame::TakeBack() {
    if (moves.empty())
        return false;
    stones[moves.back()] = EMPTY;
    moves.pop_back();
    // Only the last move can have ended the game: no move follows a five.
    winner = EMPTY;
    winningLine.clear();
    return true;
}

void BoardGame::FindFive(int cell) {
    const int32_t colour = stones[cell];
    const int     x = XOf(cell), y = YOf(cell);
    auto          own = [&](int cx, int cy) {
        return cx >= 0 && cx < size && cy >= 0 && cy < size && stones[CellOf(cx, cy)] == colour;
    };
    for (const auto& step : STEPS) {
        int back = 0, ahead = 0;
        while (own(x - (back + 1) * step[0], y - (back + 1) * step[1]))
            ++back;
        while (own(x + (ahead + 1) * step[0], y + (ahead + 1) * step[1]))
            ++ahead;
        if (back + ahead + 1 < 5)
            continue;
        if (winner == EMPTY)
            winningLine.push_back(CellIndex(cell));
        winner = Colour(colour);
        // Every line the move completed, its cell listed once.
        for (int k = -back; k <= ahead; ++k)
            if (k != 0)
                winningLine.push_back(CellOf(x + k * step[0], y + k * step[1]));
    }
}

}  // namespace pentad
