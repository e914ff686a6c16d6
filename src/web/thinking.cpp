// What the page shows of a search while it runs.

#include "web/thinking.h"

#include <algorithm>

#include "driver/search_report.h"

namespace pentad {

namespace {

bool IsCell(int cell) { return cell >= 0 && cell < CELL_NB; }

}  // namespace

IterationView ViewIteration(const Engine& e, int32_t depth, int32_t elapsedMs) {
    IterationView view;
    view.depth = depth;
    if (!e.RootScoreUnknown)
        view.score = e.RootScore;
    view.positions = e.NodesAnalysed;
    view.speed     = e.NodesAnalysed * 1000 / uint64_t(std::max(elapsedMs, 1));
    view.elapsedMs = elapsedMs;
    // Entry 1 is the move even when the line's length is 0.
    const int length = std::clamp<int>(e.BestLine[0], 1, LINE_LENGTH - 1);
    for (int k = 1; k <= length; ++k)
        if (IsCell(e.BestLine[k]))
            view.line.push_back(e.BestLine[k]);
    view.message = FormatIteration(e, depth, elapsedMs);
    return view;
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
