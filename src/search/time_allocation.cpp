// The time share of one move from a Poisson model of the game's length.

#include "search/time_allocation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "search/search_threads.h"

namespace pentad {

namespace {

int32_t ClampToInt32(int64_t v) {
    return int32_t(std::clamp<int64_t>(
        v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t ExpectedOwnMoves(int32_t movesMade) {
    const int32_t m      = std::max(movesMade, 0);
    const double  lambda = EXPECTED_GAME_LENGTH / 2;
    // E = (sum of i p(i) for i > m) / (sum of p(i) for i > m), summed over the tail itself: the
    // textbook form (lambda - S) / (1 - P) loses every digit once 1 - P drops below the precision
    // of a double (from about m = 70 on). Terms are kept relative to p(m + 1), so no factorial or
    // power is ever formed; past the mean they shrink geometrically.
    double term = 1.0, mass = 0.0, moment = 0.0;
    for (int32_t i = m + 1; i <= m + 1000; ++i) {
        mass += term;
        moment += i * term;
        if (i > lambda && term < mass * 1e-18)
            break;
        term *= lambda / (i + 1);
    }
    return int32_t(std::floor(moment / mass + 0.5));
}

int64_t ThreadsMarginMs(const Engine& e, int64_t perMoveMs) {
    if (!e.Threads || e.Threads->Count() <= 1)
        return 0;
    return std::max<int64_t>(perMoveMs, 0) * THREADS_MARGIN_PERCENT / 100 + THREADS_STOP_MS;
}

int64_t MoveLimitLessMargin(const Engine& e) {
    const int64_t perMove = e.MoveLimitMs >= 0 ? e.MoveLimitMs : 1000 * int64_t(e.MoveTimeLimit);
    return perMove - e.MoveMarginMs - ThreadsMarginMs(e, perMove);
}

void AllocateTime(Engine& e) {
    const int32_t m = std::max<int32_t>(e.MoveList[0], 0) / 2;  // moves each side has made
    // K >= m + 1, so the divisor is at least 2.
    const int64_t divisor   = int64_t(ExpectedOwnMoves(m)) + 1 - m;
    const int64_t share     = e.MatchTimeLeft / divisor;  // truncates toward zero
    const int64_t moveLimit = MoveLimitLessMargin(e);
    // Zero or negative limits give a deadline already passed: one iteration, cut short.
    e.Deadline = ClampToInt32(std::min(share, moveLimit));
}

}  // namespace pentad
