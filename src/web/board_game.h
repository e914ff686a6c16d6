#pragma once
// One game on the board as the web page plays it: the moves in order, whose turn it is, and how it
// ended (five or more in a row, or a full board).

#include <cstdint>
#include <optional>
#include <vector>

#include "board/types.h"

namespace pentad {

// Why a move is refused; NONE when it is legal.
enum class MoveFault {
    NONE,
    OUTSIDE,
    TAKEN,
    GAME_OVER,
};

class BoardGame {
public:
    explicit BoardGame(int size = BOARD_SIZE);

    int Size() const { return size; }

    const std::vector<CellIndex>& Moves() const { return moves; }

    int32_t StoneAt(int cell) const { return stones[cell]; }

    // Black moves first, so the side to move follows from the number of stones.
    Colour ToMove() const { return moves.size() % 2 == 0 ? BLACK : WHITE; }

    bool Over() const { return winner != EMPTY || Full(); }

    bool Full() const { return int(moves.size()) == size * size; }

    // BLACK or WHITE after five or more in a row, else EMPTY (also for a draw).
    Colour Winner() const { return winner; }

    const std::vector<CellIndex>& WinningLine() const { return winningLine; }

    MoveFault Check(int x, int y) const;
    // Plays for the side to move; the move must have passed Check.
    void Play(int x, int y);
    // Takes the last move off; false when there is none.
    bool TakeBack();

private:
    void FindFive(int cell);

    int                    size;
    std::vector<CellIndex> moves;
    int32_t                stones[CELL_NB] = {};
    Colour                 winner          = EMPTY;
    std::vector<CellIndex> winningLine;  // every run of the winner's stones through the last move
};

}  // namespace pentad
