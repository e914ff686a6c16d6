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

// The earlier rules of the deepening past the schedule (DEEPEN_IN_TIME, DEEPEN_TO_MOVE_LIMIT,
// DEEPEN_TO_DEADLINE) end the progression before a budget that 32 bits cannot hold.
constexpr int32_t IterationsWithinBudgetType(int32_t moveNumber) {
    int64_t budget     = FIRST_BUDGET;
    int32_t iterations = 1;
    while (NextBudget(moveNumber, budget) <= std::numeric_limits<int32_t>::max()) {
        budget = NextBudget(moveNumber, budget);
        ++iterations;
    }
    return iterations;
}

constexpr int32_t LAST_32_BIT_ITERATION =
    std::max(IterationsWithinBudgetType(EARLY_GAME_MOVES), IterationsWithinBudgetType(CELL_NB));
constexpr int32_t LAST_32_BIT_DEPTH_LIMIT = FIRST_DEPTH_LIMIT + 2 * (LAST_32_BIT_ITERATION - 1);

// The planned deepening (DEEPEN_BY_PLAN) goes on while its time plan allows, up to this iteration:
// its depth limit, 57, with both threat re-searches on top stays below the plies the per-ply
// arrays hold (PLY_LIMIT, 63); its budget, 476,837,158,203,125,000 from move 10 on, needs 64 bits.
// From the sixth iteration on each took 0.8 to 2.9 times the one before in a middle game (the
// tenth 15.6 s): only a search whose tree hardly grows any more comes near it in a move's time.
constexpr int32_t DEEPEST_ITERATION   = 22;
constexpr int32_t DEEPEST_DEPTH_LIMIT = FIRST_DEPTH_LIMIT + 2 * (DEEPEST_ITERATION - 1);

// The budget of `iteration` (1 to DEEPEST_ITERATION) on move `moveNumber`; -1 past what 64 bits
// hold.
constexpr int64_t IterationBudget(int32_t moveNumber, int32_t iteration) {
    int64_t budget = FIRST_BUDGET;
    for (int32_t k = 1; k < iteration; ++k) {
        if (budget > std::numeric_limits<int64_t>::max() / 5)
            return -1;
        budget = NextBudget(moveNumber, budget);
    }
    return budget;
}

static_assert(IterationBudget(EARLY_GAME_MOVES, DEEPEST_ITERATION) > 0);
static_assert(IterationBudget(CELL_NB, DEEPEST_ITERATION) > 0);
static_assert(LAST_32_BIT_ITERATION < DEEPEST_ITERATION);

// At most how many marked cells a sampled leaf adds up: more from move 12 on.
constexpr int32_t SamplingCapFor(int32_t moveNumber) { return moveNumber > 11 ? 24 : 16; }

// Called after every iteration with that iteration's budget and depth limit and the engine's
// clock (RunClock) at its end; tools print the iterations with it.
using IterationObserver = void (*)(
    Engine& e, void* context, int64_t budget, int32_t depth, int32_t elapsedMs);

// What every iteration leaves the next: its best line, followed first.
void KeepLineForNextIteration(Engine& e);

// Sets up the next iteration of the progression: `budget` (NextBudget's), two plies deeper, and
// the forecast of its time.
void AdvanceIteration(Engine& e, int64_t budget, int64_t predictedMs);

// Allocates the time and runs the iterations; on return BestLine[1] is the move to play. The
// iterations end with the fixed schedule, or, with e.DeepenPastSchedule, when the next one is not
// expected to end before the deadline; the earlier rules also end them before a budget that 32
// bits cannot hold, the planned deepening with DEEPEST_ITERATION (then Iteration, SearchBudget and
// DepthLimit are left at those of the last iteration that ran).
// Precondition: at least one stone on the board and e.Table set.
void IterativeDeepening(Engine& e, IterationObserver observer = nullptr, void* context = nullptr);

}  // namespace pentad
