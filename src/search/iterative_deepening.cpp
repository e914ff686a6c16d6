// Iterative deepening: the root search again and again with growing budgets until the time or the
// schedule ends, or, past the schedule, until the next iteration would not end in time.

#include "search/iterative_deepening.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "search/clock.h"
#include "search/iteration_forecast.h"
#include "search/node_search.h"
#include "search/planned_deepening.h"
#include "search/root_search.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "search/win_check.h"

namespace pentad {

// The per-ply arrays (killers, the previous-line flags, the ordering rows) hold the plies below
// PLY_LIMIT, where the node search stops expanding; no iteration's depth limit, with both threat
// re-searches on top, may come near it. The table keeps the low 8 bits of Iteration, and the win
// checks' tags lie above every iteration's and within those 8 bits.
static_assert(DEEPEST_DEPTH_LIMIT + 2 * MAX_EXTENSIONS < PLY_LIMIT);
static_assert(DEEPEST_ITERATION < CHECK_TAG_OFFSET);
static_assert(DEEPEST_ITERATION + CHECK_TAG_OFFSET <= 255);

void KeepLineForNextIteration(Engine& e) {
    const int length = e.BestLine[0];
    if (length >= 0)
        std::memcpy(e.PreviousLine, e.BestLine,
            sizeof(int16_t) * size_t(std::min(length, LINE_LENGTH - 1) + 1));
}

void AdvanceIteration(Engine& e, int64_t budget, int64_t predictedMs) {
    e.DepthLimit += 2;
    e.SearchBudget = budget;
    e.Iteration += 1;
    e.PredictedIterationMs =
        int32_t(std::min<int64_t>(predictedMs, std::numeric_limits<int32_t>::max()));
    if (e.Threads)
        e.Threads->MainIteration(e.Iteration);
}

namespace {

void DeepenBySchedule(Engine& e, int32_t side, IterationObserver observer, void* context);

}  // namespace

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
    e.PreviousLine[0]      = 0;
    e.SearchBudget         = FIRST_BUDGET;
    e.DepthLimit           = FIRST_DEPTH_LIMIT;
    e.Iteration            = 1;
    e.PredictedIterationMs = -1;
    e.RootDecided          = 0;
    e.WinCheck             = WIN_NOT_CLAIMED;
    // The time plan's hard limit is its deadline. Helper threads, if any, search from here until
    // the deepening returns, once the deadline is set: they search with it.
    const bool     planned = e.DeepenPastSchedule == DEEPEN_BY_PLAN;
    const TimePlan plan    = planned ? PlanMove(e) : TimePlan{};
    // A win the threat solver proves is played at once; the opponent's narrows the root.
    if (e.Threats && e.Threats->BeforeSearch(e, side, planned ? plan.targetMs : e.Deadline)) {
        if (observer)
            observer(e, context, e.SearchBudget, e.DepthLimit, RunClock(e));
        return;
    }
    {
        const HelperRun helpers(e, side);
        if (planned)
            DeepenByPlan(e, side, plan, observer, context);
        else
            DeepenBySchedule(e, side, observer, context);
    }
    if (e.Threats)
        e.Threats->AfterSearch(e, side);
}

namespace {

// The fixed schedule, or past it until the next iteration would not end in time.
void DeepenBySchedule(Engine& e, int32_t side, IterationObserver observer, void* context) {
    // Under DEEPEN_TO_MOVE_LIMIT the forecast is heeded only when the game's share set the
    // deadline, below the per-move limit (as AllocateTime computes it).
    const bool heedForecast =
        e.DeepenPastSchedule == DEEPEN_IN_TIME
        || (e.DeepenPastSchedule == DEEPEN_TO_MOVE_LIMIT && e.Deadline < MoveLimitLessMargin(e));

    // 6. The first iteration always runs; the clock is read here only between iterations.
    IterationForecast forecast;
    int32_t           started = e.DeepenPastSchedule ? RunClock(e) : 0;
    for (;;) {
        SearchRoot(e, side);
        KeepLineForNextIteration(e);
        if (observer)
            observer(e, context, e.SearchBudget, e.DepthLimit, RunClock(e));

        const int64_t next = NextBudget(e.MoveNumber, e.SearchBudget);
        if (!e.DeepenPastSchedule) {
            e.DepthLimit += 2;
            e.SearchBudget = next;  // at most 5 * LAST_BUDGET
            e.Iteration += 1;
            if (RunClock(e) >= e.Deadline || e.SearchBudget > LAST_BUDGET)
                break;
            continue;
        }

        // Past the schedule the progression goes on while the budget fits 32 bits and the next
        // iteration is expected to end before the deadline: an iteration cut short wastes its
        // time, which a game limit takes from every later move. An iteration is timed from one
        // start to the next, so what the observer takes counts too.
        const int32_t now = RunClock(e);
        forecast.Record(int64_t(now) - started);
        started = now;
        if (next > std::numeric_limits<int32_t>::max())
            break;
        const int64_t predicted = forecast.PredictMs();
        if (now >= e.Deadline || (heedForecast && now + predicted >= int64_t(e.Deadline)))
            break;
        AdvanceIteration(e, next, predicted);
    }
}

}  // namespace

}  // namespace pentad
