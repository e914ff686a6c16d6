#pragma once
// Iterative deepening with growing budgets and depth limits.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "board/engine.h"
#include "search/time_allocation.h"

namespace pentad {

// The schedule: each iteration five times the budget and two plies deeper.
constexpr int32_t FIRST_BUDGET      = 1000;
constexpr int32_t FIRST_DEPTH_LIMIT = 15;
constexpr int32_t LAST_BUDGET       = 1'500'000;  // a larger budget ends the deepening
constexpr int32_t EARLY_GAME_MOVES  = 9;          // up to this move, 3,125,000 becomes LAST_BUDGET

// Engine::DeepenPastSchedule: 0 ends the deepening with the fixed schedule; past it,
// DEEPEN_IN_TIME starts the next iteration only when it is expected to end before the deadline,
// and DEEPEN_TO_MOVE_LIMIT does so only when the game's share sets the deadline: under the
// per-move limit, time left unused is lost, so the next iteration starts while any is left and
// the deadline cuts it. DEEPEN_TO_DEADLINE never heeds the forecast: a cut iteration still
// plays its best move of those it searched.
constexpr uint8_t DEEPEN_IN_TIME       = 1;
constexpr uint8_t DEEPEN_TO_MOVE_LIMIT = 2;
constexpr uint8_t DEEPEN_TO_DEADLINE   = 3;
// DEEPEN_BY_PLAN: the time plan sets a target and a hard limit for the move (see DeepenByPlan).
constexpr uint8_t DEEPEN_BY_PLAN = 4;

// The budget of the iteration after one with `budget`.
constexpr int64_t NextBudget(int32_t moveNumber, int64_t budget) {
    return moveNumber <= EARLY_GAME_MOVES && budget * 5 == 5 * 625'000 ? LAST_BUDGET : budget * 5;
}

// Past the schedule the progression ends before a budget that 32 bits cannot hold.
constexpr int32_t IterationsWithinBudgetType(int32_t moveNumber) {
    int64_t budget     = FIRST_BUDGET;
    int32_t iterations = 1;
    while (NextBudget(moveNumber, budget) <= std::numeric_limits<int32_t>::max()) {
        budget = NextBudget(moveNumber, budget);
        ++iterations;
    }
    return iterations;
}

constexpr int32_t DEEPEST_ITERATION =
    std::max(IterationsWithinBudgetType(EARLY_GAME_MOVES), IterationsWithinBudgetType(CELL_NB));
constexpr int32_t DEEPEST_DEPTH_LIMIT = FIRST_DEPTH_LIMIT + 2 * (DEEPEST_ITERATION - 1);

// At most how many marked cells a sampled leaf adds up: more from move 12 on.
constexpr int32_t SamplingCapFor(int32_t moveNumber) { return moveNumber > 11 ? 24 : 16; }

// Called after every iteration with that iteration's budget and depth limit and the engine's
// clock (RunClock) at its end; tools print the iterations with it.
using IterationObserver = void (*)(
    Engine& e, void* context, int32_t budget, int32_t depth, int32_t elapsedMs);

// What every iteration leaves the next: its best line, followed first.
void KeepLineForNextIteration(Engine& e);

// Sets up the next iteration of the progression: `budget` (NextBudget's), two plies deeper, and
// the forecast of its time.
void AdvanceIteration(Engine& e, int64_t budget, int64_t predictedMs);

// Allocates the time and runs the iterations; on return BestLine[1] is the move to play. The
// iterations end with the fixed schedule, or, with e.DeepenPastSchedule, when the next one is not
// expected to end before the deadline or its budget would not fit 32 bits (then Iteration,
// SearchBudget and DepthLimit are left at those of the last iteration that ran).
// Precondition: at least one stone on the board and e.Table set.
void IterativeDeepening(Engine& e, IterationObserver observer = nullptr, void* context = nullptr);

}  // namespace pentad
