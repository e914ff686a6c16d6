#pragma once
// What the page shows of a search while it runs: every iteration's figures and best line, and the
// candidates of the root analysis in rank order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/engine.h"

namespace pentad {

struct IterationView {
    int32_t                depth = 0;
    std::optional<int32_t> score;  // none when the clock stopped it before any root move ended
    uint64_t               positions = 0;
    uint64_t               speed     = 0;  // positions per second
    int32_t                elapsedMs = 0;
    std::vector<CellIndex> line;     // the best line, the side to move first
    std::string            message;  // the line the pipe engine sends as its MESSAGE
};

struct CandidateView {
    CellIndex cell;
    uint16_t  score;  // the ordering score of the root analysis; 0 when unscored
};

// One finished iteration as the observer sees the engine.
IterationView ViewIteration(const Engine& e, int32_t depth, int32_t elapsedMs);

// The root's candidates ranked as the first iteration searches them: by ordering score, highest
// first, ties to the lower cell. A win leaves its winning move alone. `scored` says whether the
// scores were written.
std::vector<CandidateView> RankedCandidates(const Engine& e, bool& scored);

}  // namespace pentad
