#pragma once
// The game as the board studies it: one line of moves, each with the time it took, the position
// shown (a cursor into the line), and Pentad's score of the line's positions it searched. A move
// played at the cursor follows the line when it is the line's next move, and otherwise replaces
// the rest of the line: stepping forward restores the old line only while no other move was played
// in its place.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/types.h"

namespace pentad {

// Who played a move: a loaded record's moves are the record's players'.
enum class Player : int8_t {
    RECORD,
    PERSON,
    PENTAD,
};

struct LineMove {
    CellIndex cell;
    int32_t   ms;  // the time the move took: Pentad's search, or the person's thinking
    Player    player = Player::RECORD;
};

// Who a searched position is won for, when the search found it won or lost.
enum class Proven : int8_t {
    NONE,
    BLACK_WINS,
    WHITE_WINS,
};

struct PositionScore {
    int32_t                score  = 0;  // from Black's side: positive is good for Black
    int32_t                depth  = 0;  // the depth limit of the iteration that gave it
    Proven                 proven = Proven::NONE;
    std::vector<CellIndex> line;  // the best line found, the side to move first
};

class GameLine {
public:
    const std::vector<LineMove>& Moves() const { return moves; }

    // The number of moves of the line on the board: 0 is the empty board.
    int Cursor() const { return cursor; }

    bool AtEnd() const { return cursor == int(moves.size()); }

    // The cells of the moves on the board, Black's first.
    std::vector<CellIndex> Shown() const;

    // One entry per position of the line, 0 to Moves().size(); none where nothing was searched.
    const std::vector<std::optional<PositionScore>>& Scores() const { return scores; }

    // Plays at the cursor and steps past the move. The line's own next move is followed (it keeps
    // its time, its player and what follows it); any other replaces the rest of the line.
    void Play(CellIndex cell, int32_t ms, Player player = Player::RECORD);
    // Shows the position after `ply` moves; false (and nothing changes) beyond the line's end.
    bool Goto(int ply);
    // Drops the moves after the cursor.
    void Cut();
    // A new line, shown at its end, with nothing searched; `names` are its record's players,
    // Black's first (empty when it has none).
    void Reset(std::vector<LineMove> newMoves, std::vector<std::string> names = {});
    // Each side's players, as a record names them: "Pentad", "Person", the loaded record's
    // name, or several joined by " and " when the side changed hands.
    std::string PlayerNames(Colour side) const;
    // The score of the position after `ply` moves of the line (0 to Moves().size()).
    void SetScore(int ply, const PositionScore& score);

private:
    std::vector<LineMove>                     moves;
    int                                       cursor = 0;
    std::vector<std::optional<PositionScore>> scores = {std::nullopt};
    std::vector<std::string>                  recordNames;
};

}  // namespace pentad
