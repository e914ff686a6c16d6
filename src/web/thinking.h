#pragma once
// What the page shows of a search while it runs: every iteration's figures and best line, and the
// candidates of the root analysis in rank order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/engine.h"
#include "web/game_line.h"

namespace pentad {

struct IterationView {
    int32_t                depth = 0;
    std::optional<int32_t> score;  // none when the clock stopped it before any root move ended
    uint64_t               positions = 0;
    uint64_t               speed     = 0;  // positions per second
    int32_t                elapsedMs = 0;
    std::vector<CellIndex> line;     // the best line, the side to move first
    std::string            message;  // the line the pipe engine sends as its MESSAGE
    // The root analysis chose the move alone (a win, or the only move): no search scored it.
    bool    decided   = false;
    uint8_t decidedBy = 0;  // why, as the engine says it (ROOT_DECIDED_*)
    // The opening book's move was kept: the score says only that (it is the highest there is).
    bool book = false;
    // The clock stopped the iteration before its end; its line is still the move the search plays.
    bool cut = false;
    // +1 when the side to move was found winning (the root analysis's win, or a won score whose
    // check, if any, held), -1 when the search found it losing, 0 otherwise.
    int8_t outcome = 0;
};

struct CandidateView {
    CellIndex cell;
    uint16_t  score;  // the ordering score of the root analysis; 0 when unscored
};

// The engine's best line, the side to move first.
std::vector<CellIndex> BestLineOf(const Engine& e);

// One finished iteration as the observer sees the engine.
IterationView ViewIteration(const Engine& e, int32_t depth, int32_t elapsedMs);

// The iteration's score as the score graph keeps it: from Black's side, the side to move given;
// none when the iteration has no score.
std::optional<PositionScore> ScoreOfIteration(const IterationView& iteration, Colour toMove);

// Why the root analysis decided the move alone, as the page names it: "win" (a five, an open four
// and the like), "threat win" (the threat search's proof), "only move", "no candidate"; null when
// a search scored it.
const char* DecisionName(const IterationView& iteration);

// The root analysis found one move worth playing (a four to block, say), and no search scored it.
bool IsOnlyMove(const IterationView& iteration);

// The plies from the searched position to the five, the five's own included, when the iteration
// found a win for either side and its score says how far it lies; none otherwise.
std::optional<int32_t> PliesToFive(const IterationView& iteration);

// The root's candidates ranked as the first iteration searches them: by ordering score, highest
// first, ties to the lower cell. A win leaves its winning move alone. `scored` says whether the
// scores were written.
std::vector<CandidateView> RankedCandidates(const Engine& e, bool& scored);

}  // namespace pentad
