// The game as the board studies it: a line of moves with a cursor, times and scores.

#include "web/game_line.h"

#include <cassert>

namespace pentad {

// Keeps a line of moves and a cursor counting those on the board; moves past it stay until Play
// departs from them. Cut and Reset leave one score more than moves, as the empty start has one
// too.
std::vector<CellIndex> GameLine::Shown() const {
    std::vector<CellIndex> cells;
    cells.reserve(size_t(cursor));
    for (int i = 0; i < cursor; ++i)
        cells.push_back(moves[size_t(i)].cell);
    return cells;
}

void GameLine::Play(CellIndex cell, int32_t ms) {
    // Replaying the next move keeps the later moves, their scores and its old time; ms is then
    // ignored.
    if (AtEnd() || moves[size_t(cursor)].cell != cell) {
        Cut();
        moves.push_back({cell, ms});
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
    scores.resize(size_t(cursor) + 1);
}

void GameLine::Reset(std::vector<LineMove> newMoves) {
    moves  = std::move(newMoves);
    cursor = int(moves.size());
    scores.assign(moves.size() + 1, std::nullopt);
}

void GameLine::SetScore(int ply, const PositionScore& score) {
    assert(ply >= 0 && ply <= int(moves.size()));
    scores[size_t(ply)] = score;
}

}  // namespace pentad
