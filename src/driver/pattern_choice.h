#pragma once
// The move choice of the pattern search: the same start-up, first move, book and opening rules
// as the budgeted search's, then the pattern search within the time plan.

#include "driver/move_choice.h"
#include "pvs/pattern_search.h"
#include "search/root_threats.h"

namespace pentad {

// Chooses the move of the engine set up as for ChooseMove (its Table and clock in place), with
// `search` valuing positions by `weights`; the observer sees every completed iteration, and
// `detail`, when given, receives the search's own result. With `threats`, the side to move's own
// proven win is played before the search, and a move that leaves the opponent one gives way to
// the best-ranked one that does not.
MoveChoice ChoosePatternMove(Engine& e,
    PatternSearch&                   search,
    RootThreats*                     threats  = nullptr,
    PatternObserver                  observer = nullptr,
    void*                            context  = nullptr,
    PatternResult*                   detail   = nullptr,
    const EvalWeights&               weights  = ActiveWeights());

// The limits of the move's search on the engine's clock, from its time plan; with more than one
// thread the hard limit keeps a margin for stopping them.
PatternLimits PatternTimeLimits(Engine& e, int threads);

}  // namespace pentad
