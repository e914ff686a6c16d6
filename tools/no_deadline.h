#pragma once
// The search without a deadline, as the bench and the book builder run it: a clock that stays at 0
// and limits no search reaches, so that only the fixed schedule (or an observer) ends the
// deepening and the results do not depend on the machine's speed.

#include "board/engine.h"
#include "search/clock.h"

namespace pentad::tools {

inline void RemoveDeadline(Engine& e, ManualClock& clock) {
    e.RunClockSource = &clock;
    e.MoveTimeLimit  = 1'000'000;
    e.MatchTimeLeft  = 2'000'000'000;
}

// An observer context that ends the deepening after a number of iterations as a real deadline
// would: the clock passes it.
struct IterationStop {
    ManualClock* clock;
    int          iterations;
    int          done = 0;
};

inline void StopAtIteration(Engine& e, void* context, int64_t, int32_t, int32_t) {
    auto* stop = static_cast<IterationStop*>(context);
    if (++stop->done == stop->iterations)
        stop->clock->now = e.Deadline;
}

}  // namespace pentad::tools
