// The time plan: a target from the game's time left spread over the moves still expected, a hard
// limit for the moves whose search has not settled.

#include "search/time_plan.h"

#include <algorithm>

namespace pentad {

TimePlan PlanMoveTime(int32_t moveLimitMs, int32_t timeLeftMs, int32_t ownMovesMade) {
    const int64_t horizon =
        std::max<int64_t>(PLAN_MIN_HORIZON, PLAN_OWN_MOVES - int64_t(ownMovesMade));
    const int64_t left  = std::max<int64_t>(timeLeftMs, 0);
    const int64_t share = left / horizon;
    TimePlan      plan;
    plan.moveLimitBinds = share >= moveLimitMs;
    plan.targetMs       = int32_t(std::min<int64_t>(moveLimitMs, share));
    const int64_t hard  = std::max<int64_t>(plan.targetMs, left / HARD_SHARE_DIVISOR);
    plan.hardMs         = int32_t(std::min<int64_t>(moveLimitMs, hard));
    return plan;
}

bool StartsIteration(const TimePlan& plan, int32_t nowMs, int64_t predictedMs, bool unsettled) {
    if (nowMs >= plan.targetMs)
        return false;
    if (plan.moveLimitBinds)
        return nowMs + FORECAST_LOW_RATIO * double(predictedMs) < plan.hardMs;
    const int32_t limit = unsettled ? plan.hardMs : plan.targetMs;
    return nowMs + FORECAST_MEDIAN_RATIO * double(predictedMs) < limit;
}

}  // namespace pentad
