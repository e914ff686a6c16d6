#pragma once
// The time plan of one move in a game that runs on in one process: a target the game can afford
// for the move and a hard limit well above it for a search that has not settled.

#include <cstdint>

namespace pentad {

// The plan spreads the game's time over this many own moves from the first one on, and never over
// fewer than PLAN_MIN_HORIZON: games against strong opponents ended after 26 to 64 moves (median
// 33, both sides counted), so most are over long before the 25 own moves of the share's mean.
constexpr int32_t PLAN_OWN_MOVES   = 24;
constexpr int32_t PLAN_MIN_HORIZON = 10;
// A move that has not settled may take up to this fraction of the time left, so that the moves
// after it still get four fifths of it.
constexpr int32_t HARD_SHARE_DIVISOR = 5;

// Actual time of an iteration over its forecast, from the records of 4740 moves: the median and
// the 10th percentile.
constexpr double FORECAST_MEDIAN_RATIO = 0.85;
constexpr double FORECAST_LOW_RATIO    = 0.32;

struct TimePlan {
    int32_t targetMs;  // what the game can afford for this move
    int32_t hardMs;    // the clock cuts every search here; never below targetMs
    // The per-move limit sets both: time left unused is lost, not saved for later moves.
    bool moveLimitBinds;
};

// moveLimitMs: the per-move limit less its margin (0 or less: answer at once); timeLeftMs: the
// game's time left (the largest int32 when the game has no limit); ownMovesMade: the moves this
// side has already made.
TimePlan PlanMoveTime(int32_t moveLimitMs, int32_t timeLeftMs, int32_t ownMovesMade);

// Whether the next iteration starts `nowMs` into the move, forecast to take `predictedMs`: only
// while some of the target is unused and the iteration is expected to end before the limit in
// force, the hard limit when the search is unsettled and the target when it has settled. Under
// the per-move limit it starts while it may end in time at all: the clock cuts it, and a cut
// iteration still plays the best of the moves it searched.
bool StartsIteration(const TimePlan& plan, int32_t nowMs, int64_t predictedMs, bool unsettled);

}  // namespace pentad
