#pragma once
// What the page shows of the pattern search while it runs, in the views of the budgeted search's
// thinking: each completed iteration, the move decided before any iteration (a five, an open
// four, the only move, the threat solver's proven win), and the root moves it searches.

#include <cstdint>
#include <optional>
#include <vector>

#include "board/engine.h"
#include "pvs/pattern_search.h"
#include "search/root_threats.h"
#include "web/thinking.h"

namespace pentad {

// A line of the pattern search or the threat solver ([0] its length, then at most `capacity`
// moves) as cells.
std::vector<CellIndex> LineOfReport(const int16_t* line, int capacity);

// One completed iteration, `elapsedMs` on the move's clock; its message is the pipe engine's
// MESSAGE of the iteration, timed the same.
IterationView ViewPatternIteration(const PatternReport& report, int32_t elapsedMs);

// The move the pattern search (or the threat solver before it, whose report `threats` is) chose
// without an iteration, as the root analysis's decisions are shown; none for a searched move.
std::optional<IterationView> ViewPatternDecision(
    const PatternResult& result, const ThreatReport& threats, CellIndex move, int32_t elapsedMs);

// The root moves the pattern search searches in the engine's position (the exact defences under
// a threat, otherwise every empty cell near the stones), in cell order: it ranks them only as it
// searches, so none has a score.
std::vector<CandidateView> PatternRootMoves(const Engine& e);

}  // namespace pentad
