#pragma once
// Iterative deepening with growing budgets and depth limits.

#include <cstdint>

#include "board/engine.h"
#include "search/time_allocation.h"

namespace pentad {

// The schedule: each iteration five times the budget and two plies deeper.
constexpr int32_t FIRST_BUDGET      = 1000;
constexpr int32_t FIRST_DEPTH_LIMIT = 15;
constexpr int32_t LAST_BUDGET       = 1'500'000;  // a larger budget ends the deepening
constexpr int32_t EARLY_GAME_MOVES  = 9;          // up to this move, 3,125,000 becomes LAST_BUDGET

// At most how many marked cells a sampled leaf adds up: more from move 12 on.
constexpr int32_t SamplingCapFor(int32_t moveNumber) { return moveNumber > 11 ? 24 : 16; }

// Called after every iteration with that iteration's budget and depth limit and the engine's
// clock (RunClock) at its end; tools print the iterations with it.
using IterationObserver = void (*)(
    Engine& e, void* context, int32_t budget, int32_t depth, int32_t elapsedMs);

// Allocates the time and runs the iterations; on return BestLine[1] is the move to play.
// Precondition: at least one stone on the board and e.Table set.
void IterativeDeepening(Engine& e, IterationObserver observer = nullptr, void* context = nullptr);

}  // namespace pentad
