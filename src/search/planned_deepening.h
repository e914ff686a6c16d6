#pragma once
// The deepening of a game that runs on in one process: iterations past the fixed schedule while
// the time plan allows, wins checked before they are trusted.

#include <cstdint>

#include "board/engine.h"
#include "search/iterative_deepening.h"
#include "search/time_plan.h"

namespace pentad {

// A best score that falls by more than this from one iteration to the next leaves the search
// unsettled.
constexpr int32_t UNSETTLING_FALL = 250;

// The time plan of the engine's limits for this move; its hard limit becomes the deadline.
TimePlan PlanMove(Engine& e);

// Runs the iterations for `side` from the first (set up by IterativeDeepening) under `plan`, the
// move's PlanMove. It ends at once when the root analysis decides the move alone or a checked win
// is found; a win that the check refutes or has no time for never outranks the best move of an
// earlier iteration that claimed none.
void DeepenByPlan(
    Engine& e, int32_t side, const TimePlan& plan, IterationObserver observer, void* context);

}  // namespace pentad
