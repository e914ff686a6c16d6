// The planned deepening: a target and a hard limit for the move, iterations started while the
// target allows, the hard limit for a search still unsettled.

#include "search/planned_deepening.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "search/clock.h"
#include "search/iteration_forecast.h"
#include "search/root_search.h"
#include "search/time_allocation.h"
#include "search/win_check.h"

namespace pentad {

namespace {

// The best line of the last iteration whose score claimed no unchecked win.
struct SoundResult {
    int16_t line[LINE_LENGTH];
    int32_t score;
    bool    known = false;
};

}  // namespace

TimePlan PlanMove(Engine& e) {
    const int64_t  moveLimit    = std::clamp<int64_t>(MoveLimitLessMargin(e),
        std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    const int32_t  ownMovesMade = std::max<int32_t>(e.MoveList[0], 0) / 2;
    const TimePlan plan         = PlanMoveTime(int32_t(moveLimit), e.MatchTimeLeft, ownMovesMade);
    e.Deadline                  = plan.hardMs;
    return plan;
}

void DeepenByPlan(
    Engine& e, int32_t side, const TimePlan& plan, IterationObserver observer, void* context) {
    IterationForecast forecast;
    SoundResult       sound;
    int32_t           started    = RunClock(e);
    int32_t           lastBest   = -1;
    int32_t           lastScore  = 0;
    bool              lastKnown  = false;
    int32_t           lastChange = 0;  // the iteration whose best move differed from the one before
    for (;;) {
        SearchRoot(e, side);
        KeepLineForNextIteration(e);
        const int32_t searched = RunClock(e);
        forecast.Record(int64_t(searched) - started);

        // A move the analysis decides alone needs no further iteration.
        e.WinCheck = WIN_NOT_CLAIMED;
        if (e.RootDecided) {
            if (observer)
                observer(e, context, e.SearchBudget, e.DepthLimit, searched);
            return;
        }
        const bool known = !e.RootScoreUnknown;
        if (known && e.RootScore >= WIN_CLAIM_SCORE && !e.BookHit) {
            if (searched < e.Deadline)
                CheckWin(e, side, e.BestLine[1]);
            else
                e.WinCheck = WIN_UNCHECKED;
        }
        if (e.WinCheck == WIN_CHECKED) {
            if (observer)
                observer(e, context, e.SearchBudget, e.DepthLimit, RunClock(e));
            return;
        }

        const int32_t best      = e.BestLine[1];
        const bool    unchecked = e.WinCheck != WIN_NOT_CLAIMED;
        if (known && !unchecked) {
            std::memcpy(sound.line, e.BestLine, sizeof sound.line);
            sound.score = e.RootScore;
            sound.known = true;
        }
        if (lastBest >= 0 && best != lastBest)
            lastChange = e.Iteration;
        const int32_t score =
            unchecked && e.WinCheck == WIN_REFUTED ? e.WinCheckScore : e.RootScore;
        const bool fell = known && lastKnown && lastScore - score > UNSETTLING_FALL;
        const bool unsettled =
            unchecked || fell || (lastChange > 0 && e.Iteration - lastChange <= 1);
        lastBest  = best;
        lastScore = score;
        lastKnown = known;

        // An unchecked win is played only when no earlier iteration found a sound move that its
        // refutation scores below.
        if (unchecked && sound.known && sound.line[1] != best
            && (e.WinCheck == WIN_UNCHECKED || e.WinCheckScore < sound.score)) {
            std::memcpy(e.BestLine, sound.line, sizeof e.BestLine);
            e.RootScore = sound.score;
        } else if (e.WinCheck == WIN_REFUTED) {
            e.RootScore = e.WinCheckScore;
        }
        const int32_t now = RunClock(e);
        if (observer)
            observer(e, context, e.SearchBudget, e.DepthLimit, now);
        started = now;

        // Past the fixed schedule the iterations go on while the plan allows, to the deepest one
        // the per-ply arrays hold.
        if (e.Iteration >= DEEPEST_ITERATION)
            return;
        const int64_t predicted = forecast.PredictMs();
        if (!StartsIteration(plan, now, predicted, unsettled))
            return;
        AdvanceIteration(e, NextBudget(e.MoveNumber, e.SearchBudget), predicted);
    }
}

}  // namespace pentad
