// What the page shows of a search while it runs.

#include "web/thinking.h"

#include <algorithm>
#include <cstdlib>

#include "driver/search_report.h"
#include "search/root_search.h"
#include "search/win_check.h"

namespace pentad {

namespace {

bool IsCell(int cell) { return cell >= 0 && cell < CELL_NB; }

}  // namespace

std::vector<CellIndex> BestLineOf(const Engine& e) {
    std::vector<CellIndex> line;
    // Entry 1 is the move even when the line's length is 0.
    const int length = std::clamp<int>(e.BestLine[0], 1, LINE_LENGTH - 1);
    for (int k = 1; k <= length; ++k)
        if (IsCell(e.BestLine[k]))
            line.push_back(e.BestLine[k]);
    return line;
}

IterationView ViewIteration(const Engine& e, int32_t depth, int32_t elapsedMs) {
    IterationView view;
    view.depth = depth;
    if (!e.RootScoreUnknown)
        view.score = e.RootScore;
    view.positions = e.NodesAnalysed;
    view.speed     = e.NodesAnalysed * 1000 / uint64_t(std::max(elapsedMs, 1));
    view.elapsedMs = elapsedMs;
    view.line      = BestLineOf(e);
    view.message   = FormatIteration(e, depth, elapsedMs);
    // As the pipe engine's message says it.
    view.cut = e.RootScoreUnknown || elapsedMs >= e.Deadline;
    // The root search scores the book's move above all others, as SCORE_CAP, from the third move.
    view.book      = e.BookHit && e.MoveNumber > 2 && view.score == SCORE_CAP;
    view.decided   = e.RootDecided != 0;
    view.decidedBy = e.RootDecided;
    // The threat solver's proven win counts as the root analysis's own.
    if (view.decided)
        view.outcome =
            e.RootDecided == ROOT_DECIDED_WIN || e.RootDecided == ROOT_DECIDED_THREAT_WIN ? 1 : 0;
    else if (view.book)
        view.outcome = 0;
    else if (view.score && *view.score >= WIN_CLAIM_SCORE && e.WinCheck != WIN_REFUTED
             && e.WinCheck != WIN_UNCHECKED)
        view.outcome = 1;
    else if (view.score && *view.score <= -WIN_CLAIM_SCORE)
        view.outcome = -1;
    return view;
}

std::optional<PositionScore> ScoreOfIteration(const IterationView& iteration, Colour toMove) {
    // A move the root analysis decided has a score only when it wins; the engine's RootScore is
    // then left from before and means nothing.
    if (iteration.decided ? iteration.outcome <= 0 : !iteration.score || iteration.book)
        return std::nullopt;
    const int32_t sign = toMove == BLACK ? 1 : -1;
    PositionScore score;
    score.score = sign * (iteration.decided ? WIN_SCORE - 1 : *iteration.score);
    score.depth = iteration.depth;
    score.line  = iteration.line;
    if (iteration.outcome != 0)
        score.proven = sign * iteration.outcome > 0 ? Proven::BLACK_WINS : Proven::WHITE_WINS;
    return score;
}

const char* DecisionName(const IterationView& iteration) {
    switch (iteration.decidedBy) {
    case ROOT_DECIDED_WIN:
        return "win";
    case ROOT_DECIDED_THREAT_WIN:
        return "threat win";
    case ROOT_DECIDED_ONLY_MOVE:
        return "only move";
    case ROOT_DECIDED_NO_MOVE:
        return "no candidate";
    default:
        return nullptr;
    }
}

bool IsOnlyMove(const IterationView& iteration) {
    return iteration.decidedBy == ROOT_DECIDED_ONLY_MOVE;
}

std::optional<int32_t> PliesToFive(const IterationView& iteration) {
    // The root analysis's own win leaves the engine's score from before.
    if (iteration.outcome == 0 || !iteration.score
        || (iteration.decided && iteration.decidedBy != ROOT_DECIDED_THREAT_WIN))
        return std::nullopt;
    const int32_t distance = WIN_SCORE - std::abs(*iteration.score);
    if (distance < 1 || WIN_SCORE - distance < WIN_CLAIM_SCORE)
        return std::nullopt;
    return distance;
}

std::vector<CandidateView> RankedCandidates(const Engine& e, bool& scored) {
    // Row 0 of MoveScore is not written for a win or a forced block, which leave one candidate;
    // the nodes below the root write only the rows of their own plies.
    scored                           = !e.WinFlag && e.RootCount >= 2;
    const int                  count = e.WinFlag ? std::min<int>(e.RootCount, 1) : e.RootCount;
    std::vector<CandidateView> candidates;
    for (int i = 1; i <= count && i <= CELL_NB; ++i)
        if (IsCell(e.RootList[i]))
            candidates.push_back(
                {e.RootList[i], scored ? e.MoveScore[0][e.RootList[i]] : uint16_t(0)});
    if (scored)
        std::stable_sort(candidates.begin(), candidates.end(),
            [](const CandidateView& a, const CandidateView& b) {
                return a.score != b.score ? a.score > b.score : a.cell < b.cell;
            });
    return candidates;
}

}  // namespace pentad
