// The move choice of the pattern search.

#include "driver/pattern_choice.h"

#include <algorithm>
#include <limits>

#include "board/random.h"
#include "book/book.h"
#include "driver/opening_rules.h"
#include "pvs/pattern_board.h"
#include "pvs/pattern_position.h"
#include "search/clock.h"
#include "search/planned_deepening.h"
#include "search/time_allocation.h"

namespace pentad {

namespace {

// The answer to the first stone: the neighbour the opening rules favour with their random
// bonuses, so that games differ from the second move on.
int SecondMove(const Engine& e) {
    int best = -1;
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (e.Board[cell] == EMPTY && e.OpeningBias[cell] > 0
            && (best < 0 || e.OpeningBias[cell] > e.OpeningBias[best]))
            best = cell;
    return best;
}

}  // namespace

PatternLimits PatternTimeLimits(Engine& e, int threads) {
    const TimePlan plan = PlanMove(e);
    PatternLimits  limits;
    limits.targetMs = plan.targetMs;
    limits.hardMs   = plan.hardMs;
    if (threads > 1) {
        // The helpers fill the cores the manager shares with them: stop early enough to answer.
        const int64_t margin =
            int64_t(plan.hardMs) * THREADS_MARGIN_PERCENT / 100 + THREADS_STOP_MS;
        limits.hardMs   = int32_t(std::max<int64_t>(plan.hardMs - margin, 0));
        limits.targetMs = std::min(limits.targetMs, limits.hardMs);
    }
    return limits;
}

MoveChoice ChoosePatternMove(Engine& e,
    PatternSearch&                   search,
    RootThreats*                     threats,
    PatternObserver                  observer,
    void*                            context,
    PatternResult*                   detail,
    const EvalWeights&               weights) {
    MoveChoice choice;
    if (!PrepareMoveChoice(e, EmbeddedBook(), EmbeddedBookSize(), choice))
        return choice;
    ApplyOpeningRules(e);
    if (e.MoveNumber == 2) {
        if (const int answer = SecondMove(e); answer >= 0) {
            choice.move = answer;
            return choice;
        }
    }
    if (e.BookHit) {
        const int32_t reply = BookLookup(e);
        if (reply >= 0 && reply < CELL_NB && e.Board[reply] == EMPTY) {
            choice.move            = reply;
            choice.summary.bookHit = true;
            return choice;
        }
    }

    const PatternLimits limits = PatternTimeLimits(e, search.Threads());
    const Colour        side   = e.MoveNumber % 2 == 1 ? BLACK : WHITE;
    // A win of more than an open four's three plies is played at once; the shorter ones the
    // search decides alone.
    if (threats && threats->BeginMove(e, side, limits.targetMs)
        && threats->Report().own.plies > 3) {
        choice.move          = threats->Report().own.move;
        choice.summary.score = WIN_SCORE - threats->Report().own.plies;
        if (detail) {
            *detail          = PatternResult{};
            detail->decision = PatternDecision::THREAT_WIN;
        }
        return choice;
    }
    PatternBoard board;
    PlaceStones(board, e.BoardSize, e.Board, side, weights);

    struct EngineClock : Clock {
        Engine* engine;

        int32_t Milliseconds() override { return RunClock(*engine); }
    } clock;

    clock.engine         = &e;
    PatternResult result = search.Search(board, *e.Table, clock, limits, observer, context);
    if (threats && result.decision == PatternDecision::SEARCHED && result.rankedCount > 0
        && !(result.report.scoreKnown && result.report.score >= PROOF_BOUND)) {
        // The played move first, then the others as the search ranked them.
        int16_t moves[CELL_NB];
        int     count  = 0;
        moves[count++] = int16_t(result.move);
        for (int i = 0; i < result.rankedCount; ++i)
            if (result.ranked[i] != result.move)
                moves[count++] = result.ranked[i];
        if (const int safe = threats->FirstSafeMove(e, side, moves, count); safe > 0)
            result.move = moves[safe];
    }
    if (detail)
        *detail = result;
    SearchSummary& summary = choice.summary;
    summary.iterations     = result.report.depth;
    summary.depthLimit     = result.report.depth;
    if (result.report.scoreKnown)
        summary.score = result.report.score;
    summary.positions = result.report.nodes;
    summary.elapsedMs = RunClock(e);
    if (result.move >= 0 && result.move < CELL_NB && e.Board[result.move] == EMPTY)
        choice.move = result.move;
    else
        choice.status = ChoiceStatus::NO_MOVE;
    return choice;
}

}  // namespace pentad
