// The game as the board studies it: a line of moves with a cursor, times and scores.

#include "web/game_line.h"

#include <algorithm>
#include <cassert>

namespace pentad {

std::vector<CellIndex> GameLine::Shown() const {
    std::vector<CellIndex> cells;
    cells.reserve(size_t(cursor));
    for (int i = 0; i < cursor; ++i)
        cells.push_back(moves[size_t(i)].cell);
    return cells;
}

// Following the line leaves the stored move untouched, so the `ms` and `player` passed in count
// only for a new move. AtEnd() is tested first because moves[cursor] exists only before the end.
void GameLine::Play(CellIndex cell, int32_t ms, Player player) {
    if (AtEnd() || moves[size_t(cursor)].cell != cell) {
        // Cut leaves one score more than moves, and adding one of each keeps it so: at cursor 2 of
        // 5 moves, 2 moves and 3 scores remain, then 3 and 4.
        Cut();
        moves.push_back({cell, ms, player});
        scores.emplace_back();
    }
    ++cursor;
}

bool GameLine::Goto(int ply) {
    if (ply < 0 || ply > int(moves.size()))
        return false;
    cursor = ply;
    return true;
}

void GameLine::Cut() {
    moves.resize(size_t(cursor));
    // The extra entry is the score of the position shown, which dropping later moves does not
    // change.
    scores.resize(size_t(cursor) + 1);
}

void GameLine::Reset(std::vector<LineMove> newMoves, std::vector<std::string> names) {
    moves       = std::move(newMoves);
    recordNames = std::move(names);
    cursor      = int(moves.size());
    scores.assign(moves.size() + 1, std::nullopt);
}

std::string GameLine::PlayerNames(Colour side) const {
    const size_t             first = side == BLACK ? 0 : 1;  // also the index of its name
    std::vector<std::string> names;
    // Black's moves have even indexes and White's odd ones, so a step of two stays with one side.
    for (size_t i = first; i < moves.size(); i += 2) {
        const Player player = moves[i].player;
        std::string  name   = player == Player::PENTAD ? "Pentad"
                            : player == Player::PERSON ? "Person"
                            : first < recordNames.size() && !recordNames[first].empty()
                                ? recordNames[first]
                                : "Unknown";
        // A name is kept once, in order of first appearance; a side without moves gives an empty
        // string.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : " and ") + name;
    return text;
}

void GameLine::SetScore(int ply, const PositionScore& score) {
    assert(ply >= 0 && ply <= int(moves.size()));
    scores[size_t(ply)] = score;
}

}  // namespace pentad
