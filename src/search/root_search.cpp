// One iteration from the root: the root candidates in order of their last scores, each searched
// with the whole budget inside a narrowing window, and the opening rules' effect on the scores.

#include "search/root_search.h"

#include <algorithm>
#include <cstring>

#include "analysis/analyse.h"
#include "search/clock.h"
#include "search/node_search.h"
#include "search/root_threats.h"
#include "search/search_threads.h"

namespace pentad {

namespace {

constexpr int32_t BOOK_SCORE       = SCORE_CAP;   // the book's move is kept: nothing scores above
constexpr int32_t BIAS_SCORE_LIMIT = 19999;       // opening bias only for scores that prove nothing
constexpr int32_t UNSCORED         = LOSS_SCORE;  // RootMoveScores of a move that raised nothing

// The root's candidates, from the analysis of the first iteration.
void AnalyseRoot(Engine& e, int32_t side) {
    uint16_t         counters[3] = {0, 0, 0};
    AnalysisRequest& req         = e.Request;
    req.Side                     = side;
    req.Budget                   = e.SearchBudget;
    req.Ply                      = 0;
    req.Candidates               = e.RootList;
    req.Counters                 = counters;
    e.RootList[0]                = 0;
    AnalyseSide(e, side);
    req.Counters = nullptr;  // the counters above end with this call
    // RootMoveScores has room for candidates 1..399; a position with a stone has no more.
    e.RootCount   = std::clamp<int32_t>(e.RootList[0], 0, CELL_NB - 1);
    e.RootList[0] = int16_t(std::clamp<int32_t>(req.MaxMoves, 0, e.RootCount));
}

// Brings the next root move to position i: the highest recorded score first, else the highest
// row-0 ordering score; the first of equal maxima wins. Its recorded score moves with it.
void SelectRootMove(Engine& e, int i) {
    int best = -1;
    for (int k = i; k <= e.RootCount; ++k)
        if (e.RootMoveScores[k] > UNSCORED
            && (best < 0 || e.RootMoveScores[k] > e.RootMoveScores[best]))
            best = k;
    if (best < 0) {
        best = i;
        for (int k = i + 1; k <= e.RootCount; ++k)
            if (e.MoveScore[0][e.RootList[k]] > e.MoveScore[0][e.RootList[best]])
                best = k;
    }
    std::swap(e.RootList[i], e.RootList[best]);
    std::swap(e.RootMoveScores[i], e.RootMoveScores[best]);
}

}  // namespace

CellIndex RootFallbackMove(const Engine& e, int32_t side) {
    if (e.ScannedCells[0] >= 1)
        return CellIndex(e.ScannedCells[1]);
    const uint16_t* scores = side == BLACK ? e.CellScoreBlack : e.CellScoreWhite;
    int             best   = -1;
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (e.Board[cell] == EMPTY && (best < 0 || scores[cell] > scores[best]))
            best = cell;
    return CellIndex(best);
}

namespace {

// Steps 1 to 5: true when the root analysis decided the move alone (BestLine holds it).
bool PrepareRoot(Engine& e, int32_t side) {
    // Step 1.
    e.ExtensionDepth = 0;
    if (e.SearchBudget < 2)
        e.SearchBudget = 2;
    e.RootSide = side;
    FillBudgetThresholds(e);

    // Step 2. The candidates come from the first iteration; later ones only reorder them.
    if (e.Iteration == 1) {
        AnalyseRoot(e, side);
        if (e.Threats && !e.WinFlag)
            e.Threats->RestrictRoot(e);
    }

    // Step 3. Early results, the same in every iteration of the run.
    e.BestLine[0]      = 0;
    e.RootScoreUnknown = 0;
    e.RootDecided      = e.WinFlag          ? ROOT_DECIDED_WIN
                       : e.RootList[0] == 1 ? ROOT_DECIDED_ONLY_MOVE
                       : e.RootList[0] <= 0 ? ROOT_DECIDED_NO_MOVE
                                            : 0;
    if (e.RootDecided) {
        if (e.RootList[0] <= 0 && !e.WinFlag)
            e.RootList[1] = RootFallbackMove(e, side);
        e.BestLine[0] = 1;
        e.BestLine[1] = e.RootList[1];
        return true;
    }

    // Step 4.
    e.RootScore         = ROOT_START_SCORE;
    e.KillerMoves[1][0] = -1;
    e.KillerMoves[1][1] = -1;
    if (e.Iteration == 1)
        for (int k = 1; k <= e.RootCount; ++k)
            e.RootMoveScores[k] = UNSCORED;

    // Step 5.
    e.FollowsPreviousLine[1] = e.PreviousLine[0] > 0;
    return false;
}

// Steps 6.3 to 6.7: searches the root move at position i above `alpha`, which rises with it.
void SearchRootMove(Engine& e, int32_t side, int i, int32_t& alpha) {
    // 6.3. The line's length stays 0 until the node below records its own ply; entry 1 holds the
    // root move in any case, and entry 1 is what the engine plays.
    const CellIndex m = e.RootList[i];
    e.CurrentLine[0]  = 0;
    e.CurrentLine[1]  = m;

    // 6.4. Every root move gets the whole budget; no aspiration, no null window.
    uint16_t counters[3] = {0, 0, 0};
    uint16_t wide[3]     = {0, 0, 0};
    uint8_t  fourReport  = 0;
    int32_t  score       = -SearchNode(e, m, 3 - side, 1, LOSS_SCORE, -alpha, e.SearchBudget,
               e.CurrentLine, counters, &fourReport, wide);

    // 6.5. An interrupted move never beats the current best (but the first still becomes it,
    // with a score that is no result).
    if (RunClock(e) >= e.Deadline) {
        score = alpha;
        if (i == 1)
            e.RootScoreUnknown = 1;
    }

    // 6.6-6.7.
    const bool raised   = score > e.RootScore;
    e.RootMoveScores[i] = raised ? score : UNSCORED;
    if (!raised)
        return;
    e.RootScore = score;
    std::memcpy(e.BestLine, e.CurrentLine, sizeof e.BestLine);
    // The root move made a four: the move after its forced block gains for later iterations.
    if (fourReport && e.BestLine[0] >= 3 && e.BestLine[3] >= 0 && e.BestLine[3] < CELL_NB
        && e.MoveScore[0][e.BestLine[3]] != 0)
        e.MoveScore[0][e.BestLine[3]] = uint16_t(e.MoveScore[0][e.BestLine[3]] + FOLLOW_UP_BONUS);
    if (e.BookHit && i == 1 && e.MoveNumber > 2) {
        e.RootScore = alpha = BOOK_SCORE;
    } else {
        alpha = score;
        if (e.MoveNumber == 2 && -BIAS_SCORE_LIMIT <= score && score <= BIAS_SCORE_LIMIT) {
            alpha += e.OpeningBias[m];
            e.RootScore = alpha;
        }
    }
}

}  // namespace

void SearchRoot(Engine& e, int32_t side) {
    if (PrepareRoot(e, side))
        return;

    // Step 6. With several search threads, a move another thread is searching is left for last.
    int32_t alpha = LOSS_SCORE;
    int16_t deferred[MAX_DEFERRED_CHILDREN];
    int     deferredCount = 0;
    for (int i = 1;; ++i) {
        // 6.1-6.2.
        if (i < e.RootCount)
            SelectRootMove(e, i);
        // The answer should the first search be cut short at once.
        if (i == 1)
            e.BestLine[1] = e.RootList[1];
        if (e.SharedSearch
            && e.SharedSearch->LeavesForLast(
                KeyAfter(e, e.RootList[i], side), i, e.RootList[0], deferredCount))
            deferred[deferredCount++] = int16_t(i);
        else
            SearchRootMove(e, side, i, alpha);

        // 6.8. Only the capped number of moves is searched; the clock is read again here, so a
        // deadline that passed after the check above still starts no further move.
        if (i >= e.RootList[0] || RunClock(e) >= e.Deadline)
            break;
    }
    for (int k = 0; k < deferredCount && RunClock(e) < e.Deadline; ++k)
        SearchRootMove(e, side, deferred[k], alpha);

    // Step 7.
    e.WinFlag = 0;
}

}  // namespace pentad
