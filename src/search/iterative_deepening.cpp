// Iterative deepening: the root search again and again with growing budgets until the time or the
// schedule ends.

#include "search/iterative_deepening.h"

#include <algorithm>
#include <cstring>

#include "search/clock.h"
#include "search/root_search.h"
#include "search/transposition_table.h"

namespace pentad {

void IterativeDeepening(Engine& e, IterationObserver observer, void* context) {
    // 1. Nothing of an earlier move choice carries over.
    for (auto& killers : e.KillerMoves)
        killers[0] = killers[1] = -1;
    if (e.Table)
        e.Table->Clear();

    // 2.-4.
    const int32_t side = 2 - e.MoveNumber % 2;  // Black when MoveNumber is odd
    e.SamplingCap      = SamplingCapFor(e.MoveNumber);
    AllocateTime(e);

    // 5.
    e.PreviousLine[0] = 0;
    e.SearchBudget    = FIRST_BUDGET;
    e.DepthLimit      = FIRST_DEPTH_LIMIT;
    e.Iteration       = 1;

    // 6. The first iteration always runs; the clock is read here only between iterations.
    for (;;) {
        SearchRoot(e, side);
        const int length = e.BestLine[0];
        if (length >= 0)
            std::memcpy(e.PreviousLine, e.BestLine,
                sizeof(int16_t) * size_t(std::min(length, LINE_LENGTH - 1) + 1));
        if (observer)
            observer(e, context, e.SearchBudget, e.DepthLimit, RunClock(e));

        e.DepthLimit += 2;
        e.SearchBudget *= 5;
        if (e.MoveNumber <= EARLY_GAME_MOVES && e.SearchBudget == 5 * 625'000)
            e.SearchBudget = LAST_BUDGET;
        e.Iteration += 1;
        if (RunClock(e) >= e.Deadline || e.SearchBudget > LAST_BUDGET)
            break;
    }
}

}  // namespace pentad
