#pragma once
// Iterative deepening with growing budgets, and the time share of the move.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

// Sets Deadline from MoveTimeLimit, MatchTimeLeft and the number of stones.
void AllocateTime(Engine& e);

// Runs the iterations; on return BestLine[1] is the move to play. The optional observer is called
// after every iteration (tools print the iterations with it).
using IterationObserver = void (*)(Engine& e, void* context, int32_t budget, int32_t depth,
                                   int32_t elapsedMs);
void IterativeDeepening(Engine& e, IterationObserver observer = nullptr, void* context = nullptr);

}  // namespace pentad
