// What the page shows of the pattern search while it runs.

#include "web/pattern_thinking.h"

#include <algorithm>
#include <string>

#include "driver/search_report.h"
#include "pvs/node_moves.h"
#include "pvs/pattern_board.h"
#include "pvs/pattern_position.h"
#include "search/root_search.h"

namespace pentad {

namespace {

uint64_t Speed(uint64_t positions, int32_t elapsedMs) {
    return positions * 1000 / uint64_t(std::max(elapsedMs, 1));
}

}  // namespace

std::vector<CellIndex> LineOfReport(const int16_t* line, int capacity) {
    std::vector<CellIndex> cells;
    for (int k = 1; k <= line[0] && k <= capacity; ++k)
        if (line[k] >= 0 && line[k] < CELL_NB)
            cells.push_back(line[k]);
    return cells;
}

IterationView ViewPatternIteration(const PatternReport& report, int32_t elapsedMs) {
    IterationView view;
    view.depth = report.depth;
    if (report.scoreKnown)
        view.score = report.score;
    view.positions = report.nodes;
    view.speed     = Speed(report.nodes, elapsedMs);
    view.elapsedMs = elapsedMs;
    view.line      = LineOfReport(report.line, PVS_PLY_NB);
    // The search's own time leaves out the threat checks before it; the page times the move.
    PatternReport timed = report;
    timed.elapsedMs     = elapsedMs;
    view.message        = FormatPatternIteration(timed);
    // Only proofs reach the winning scores: a cut iteration is never reported.
    if (view.score && IsProven(*view.score))
        view.outcome = *view.score > 0 ? 1 : -1;
    return view;
}

std::optional<IterationView> ViewPatternDecision(
    const PatternResult& result, const ThreatReport& threats, CellIndex move, int32_t elapsedMs) {
    if (result.decision == PatternDecision::SEARCHED)
        return std::nullopt;
    IterationView view;
    view.elapsedMs = elapsedMs;
    view.line      = {move};
    view.message = std::string(DescribeDecision(result.decision)) + " " + std::to_string(XOf(move))
                 + "," + std::to_string(YOf(move));  // as the pipe engine's MESSAGE says it
    view.decided = true;
    switch (result.decision) {
    case PatternDecision::SEARCHED:  // none, as said above
        break;
    case PatternDecision::WIN_NOW:
    case PatternDecision::WIN_IN_3:
        view.score     = result.report.score;
        view.decidedBy = ROOT_DECIDED_WIN;
        view.outcome   = 1;
        break;
    case PatternDecision::THREAT_WIN:
        view.score     = WIN_SCORE - threats.own.plies;
        view.positions = threats.nodes;
        view.decidedBy = ROOT_DECIDED_THREAT_WIN;
        view.outcome   = 1;
        if (const std::vector<CellIndex> line = LineOfReport(threats.own.line, THREAT_PLY_NB);
            !line.empty() && line[0] == move)
            view.line = line;
        break;
    case PatternDecision::ONLY_MOVE:
        view.decidedBy = ROOT_DECIDED_ONLY_MOVE;
        break;
    case PatternDecision::LOST:
        if (!result.report.scoreKnown) {
            view.decidedBy = ROOT_DECIDED_NO_MOVE;  // no move stops the threat: a fallback
            break;
        }
        // A loss the root's moves prove: a score as a search's, no decision of the root analysis.
        view.decided = false;
        view.score   = result.report.score;
        view.outcome = -1;
        break;
    }
    view.speed = Speed(view.positions, elapsedMs);
    return view;
}

std::vector<CandidateView> PatternRootMoves(const Engine& e) {
    PatternBoard board;
    PlaceStones(board, e.BoardSize, e.Board, e.MoveNumber % 2 == 1 ? BLACK : WHITE);
    MoveList list;
    GenerateMoves(board, list);
    std::sort(list.cells, list.cells + list.count);
    std::vector<CandidateView> moves;
    for (int i = 0; i < list.count; ++i)
        moves.push_back({list.cells[i], 0});
    return moves;
}

}  // namespace pentad
