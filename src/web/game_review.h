#pragma once
// The analysis of a whole game: every position of the line searched in turn at a fixed time a
// position, from the last to the first, so that what the search proved of a later position helps
// it at the earlier ones (the table is shared); and the moves where the score swung most against
// the side that played them.

#include <cstdint>
#include <optional>
#include <vector>

#include "web/game_line.h"

namespace pentad {

class GameReview {
public:
    // Every position of the line after its first move, the last one only when the game goes on
    // there (a finished position has no move to search).
    GameReview(const GameLine& line, bool lastIsOver, int32_t msPerPosition);

    // The position to search next, as a number of moves of the line; none when all are done.
    std::optional<int> Next() const;
    // The position Next gave is searched.
    void Searched();
    // The position Next gave ended with no iteration scored (a slow machine, a short time): it is
    // searched again with twice the time, at most REVIEW_RETRIES times; false when it may not.
    bool Again();

    void Stop() { running = false; }

    bool Running() const { return running && Next().has_value(); }

    int Done() const { return total - int(left.size()); }

    int Total() const { return total; }

    int32_t Ms() const { return ms; }

    // The time of the next search: Ms(), doubled for each search of the position again.
    int32_t NextMs() const { return ms << retries; }

    static constexpr int REVIEW_RETRIES = 5;

private:
    std::vector<int> left;  // the positions still to search, the next one last
    int              total   = 0;
    int32_t          ms      = 0;
    int              retries = 0;  // of the next position
    bool             running = true;
};

// A move the review found costly: the score of the position before it and after it, both from the
// side of the player who made it, and the line the search preferred there.
struct TurningPoint {
    int                    move;  // the move's number in the line, 1 for the first
    Colour                 mover;
    CellIndex              played;
    int32_t                before;
    int32_t                after;
    std::vector<CellIndex> better;  // the best line found before the move
};

// A forced move (the only one worth playing) leaves the score of the position it leads to: the
// score of the position after `ply` moves taken from the one after, its line led by the move
// played; false when the line does not go on with that move or the position after has no score.
bool ScoreForcedMove(GameLine& line, int ply, CellIndex forced);

// A won or lost score counts as TURN_WIN_VALUE, so that a win found shorter or longer is no swing.
constexpr int32_t TURN_WIN_VALUE = 10'000;
// The least loss, in score, that makes a move a turning point.
constexpr int32_t TURN_MIN_LOSS = 300;
constexpr int     TURN_COUNT    = 5;

// The moves, at most TURN_COUNT, after which the score fell most for their player (by at least
// TURN_MIN_LOSS) where the search of the position before preferred another move, in the line's
// order; only moves whose positions before and after were both searched count. (A fall after the
// move the search itself chose is the search seeing further, not the player's mistake.)
std::vector<TurningPoint> TurningPoints(const GameLine& line);

}  // namespace pentad
