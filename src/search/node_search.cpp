// The node search: alpha-beta in negamax form whose effort is a node budget shared among the
// children, with threat re-searches, killers, a table move and the previous line for ordering.

#include "search/node_search.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>

#include "analysis/analyse.h"
#include "analysis/analysis_frame.h"
#include "analysis/threat_lists.h"
#include "board/random.h"
#include "board/stones.h"
#include "patterns/cell_summary.h"
#include "search/clock.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

namespace pentad {

namespace {

constexpr int WIDE_NODE = 19;  // more candidates than this make a node wide

// Ordering bonuses go only to candidates (non-zero entries); the sum wraps at 16 bits by design.
void AddBonus(uint16_t* row, int cell, int bonus) {
    if (cell >= 0 && cell < CELL_NB && row[cell] != 0)
        row[cell] = uint16_t(row[cell] + bonus);
}

// Moves the candidate with the highest ordering score among list[from..to] to list[from]; the
// first of equal maxima wins, so with all scores 0 the list stays as it is.
void SelectCandidate(int16_t* list, int from, int to, const uint16_t* row) {
    // The best so far is kept by selection rather than by branch: over a long list of similar
    // scores, whether the next one is better was mispredicted often.
    int      best      = from;
    uint16_t bestScore = row[list[from]];
    for (int k = from + 1; k <= to; ++k) {
        const uint16_t score  = row[list[k]];
        const bool     better = score > bestScore;
        best                  = better ? k : best;
        bestScore             = better ? score : bestScore;
    }
    std::swap(list[from], list[best]);
}

// The value of a sampled leaf: the analysis's NodeValue, less (for the engine to move) or plus
// (for the opponent) a penalty per four the engine spent on the path, and the random term.
int32_t LeafValue(Engine& e, int32_t side, const uint16_t* pathCounters) {
    const int64_t penalty = int64_t(e.SpentFourPenalty) * pathCounters[e.RootSide];
    int64_t       v       = side == e.RootSide ? e.NodeValue - penalty : e.NodeValue + penalty;
    if (e.LeafNoise)
        v += 100 - NextRandom(e) % 201;  // uniform in -100..+100
    return int32_t(std::clamp<int64_t>(v, -LEAF_VALUE_LIMIT, LEAF_VALUE_LIMIT));
}

}  // namespace

void FillBudgetThresholds(Engine& e) {
    int64_t threshold = 10;
    for (int k = 0; k < BUDGET_CLASS_NB; ++k) {
        // Kept in range for any base; with base 3 the last is 5,314,410.
        threshold =
            std::min<int64_t>(threshold * e.BudgetBase, std::numeric_limits<int32_t>::max());
        e.BudgetThresholds[k] = int32_t(threshold);
    }
}

int64_t ChildBudget(const Engine& e, int64_t budget, int32_t n) {
    int32_t width = std::min(BudgetClassWidth(e, budget), n);
    if (e.ForcedFlag)
        width = std::min(width, e.ForcedCount + (n - e.ForcedCount) / 2);
    // The width only divides the budget; a malformed ForcedCount or BudgetBase divides by 1.
    return budget / std::max<int64_t>(width, 1);
}

int32_t SearchNode(Engine& e,
    CellIndex              cell,
    int32_t                side,
    int32_t                ply,
    int32_t                alpha,
    int32_t                beta,
    int64_t                budget,
    int16_t*               line,
    uint16_t*              counters,
    uint8_t*               fourReport,
    uint16_t*              wide) {
    assert(side == BLACK || side == WHITE);
    assert(ply >= 1);
    assert(cell >= 0 && cell < CELL_NB && e.Board[cell] == EMPTY);
    const int32_t mover = 3 - side;

    // Step 1. The path counts are the caller's plus this node's own.
    uint16_t pathCounters[3] = {counters[0], counters[1], counters[2]};
    uint16_t wideCounts[3]   = {wide[0], wide[1], wide[2]};

    // Step 2.
    if (alpha >= beta)
        return alpha;

    // Beyond the plies the per-ply arrays hold, the node is a leaf (see PLY_LIMIT).
    if (ply >= PLY_LIMIT)
        return UNDECIDED_SCORE;

    // Steps 3 and 4. The table entry of the position after the move: it ends the node only when it
    // comes from this iteration (or a later one, which only helper threads searching ahead leave)
    // at a depth limit at least as deep, but any entry gives its move.
    // The stone is put first, and taken off again when the entry ends the node: the entry's
    // cache line, which the parent prefetched, arrives while the neighbours are updated.
    PlaceStone(e, cell, mover);
    int32_t tableMove = -1;
    if (e.Table) {
        TTEntry entry;
        if (e.Table->Probe(e.PositionKey, entry) >= 0) {
            if ((entry.Iteration == uint8_t(e.Iteration)
                    || LaterIteration(entry.Iteration, e.Iteration))
                && entry.Depth >= e.DepthLimit) {
                const bool ends = entry.Bound == EXACT
                               || (entry.Bound == LOWER_BOUND && entry.Value >= beta)
                               || (entry.Bound == UPPER_BOUND && entry.Value <= alpha);
                if (ends) {
                    RemoveStone(e, cell);
                    return entry.Value;
                }
            }
            tableMove = entry.Move;
        }
    }

    // Step 5.
    e.FollowsPreviousLine[ply + 1] =
        e.FollowsPreviousLine[ply] && ply < e.PreviousLine[0] && cell == e.PreviousLine[ply];

    // Step 6. The analysis sees the wide-node count of the side to move in Counters[0].
    int16_t candidates[CANDIDATE_CAPACITY];
    candidates[0]        = 0;
    pathCounters[0]      = wideCounts[side];
    AnalysisRequest& req = e.Request;
    req.Side             = side;
    req.Budget           = budget;
    req.Ply              = ply;
    req.Candidates       = candidates;
    req.Counters         = pathCounters;
    AnalyseSide(e, side);

    // Step 7. Candidates beyond the cap stay in the list: the selection may still pick them.
    const int len = std::clamp<int>(candidates[0], 0, CELL_NB);
    // A win check searches every defence the analysis found.
    const int n   = side == e.ProofDefender ? len : std::clamp<int>(req.MaxMoves, 0, len);
    candidates[0] = int16_t(n);
    if (n > WIDE_NODE)
        wideCounts[side] = uint16_t(wideCounts[side] + 1);
    const bool facedFour = e.ThreatLists[OPP_FIVE][0] > 0;
    if (facedFour)
        pathCounters[mover] = uint16_t(pathCounters[mover] + 1);
    *fourReport = facedFour;

    // Step 8. A proven win.
    if (e.WinFlag) {
        if (ply <= LINE_RECORD_PLY)
            line[ply + 1] = candidates[1];  // the line's length stays as it is
        RemoveStone(e, cell);
        return WIN_SCORE - ply;
    }

    // Step 9. A sampled leaf.
    if (e.SamplingMode) {
        RemoveStone(e, cell);
        return LeafValue(e, side, pathCounters);
    }

    // Step 10. No move at all.
    if (n == 0) {
        RemoveStone(e, cell);
        return ply + LOSS_SCORE;
    }

    // Step 11. Windows no score of this node can enter.
    if (beta < ply - SCORE_CAP) {
        RemoveStone(e, cell);
        return beta;
    }
    if (alpha + ply > SCORE_CAP) {
        RemoveStone(e, cell);
        return alpha;
    }

    // Step 12. From one ply before the nominal depth on, a node is expanded only while alpha is
    // still a lost score; one ply before it, also when it must block a four.
    const int32_t depth = e.DepthLimit;
    if (((ply == depth - 1 && !facedFour) || ply >= depth) && alpha >= depth - SCORE_CAP) {
        RemoveStone(e, cell);
        return alpha;
    }

    // Step 13. A four is worth a re-search only beside a threat-free candidate, below the nesting
    // bound. ExtensionDepth is back to this node's value after every child, so this holds for the
    // whole move loop.
    bool mayExtend = false;
    if (n > 1 && e.ExtensionDepth < MAX_EXTENSIONS)
        for (int i = 1; i <= n && !mayExtend; ++i)
            mayExtend = !HasFourThreat(e, candidates[i], side);

    // Each child probes the table first thing: its entry is fetched while the siblings before it
    // are searched (the table is far larger than the caches; Probe's time falls by about 40%).
    if (e.Table)
        for (int i = 1; i <= n; ++i)
            e.Table->Prefetch(KeyAfter(e, candidates[i], side));

    // Step 14. The width only divides the budget; all n candidates may be searched.
    const int64_t childBudget = ChildBudget(e, budget, n);

    // Step 15.
    int16_t privateLine[LINE_LENGTH];
    std::memcpy(privateLine, line, sizeof privateLine);
    if (ply <= LINE_RECORD_PLY)
        line[0] = int16_t(ply);

    // Step 16. Ordering bonuses: killers are shared only among siblings.
    uint16_t* row             = e.MoveScore[ply];
    e.KillerMoves[ply + 1][0] = -1;
    e.KillerMoves[ply + 1][1] = -1;
    AddBonus(row, e.KillerMoves[ply][0], KILLER_BONUS);  // the second killer gets none
    int32_t hashMove = -1;
    if (tableMove >= 0 && tableMove < CELL_NB && e.Board[tableMove] == EMPTY
        && row[tableMove] != 0) {
        AddBonus(row, tableMove, HASH_BONUS);
        hashMove = tableMove;
    }
    if (ply < e.PreviousLine[0] && e.FollowsPreviousLine[ply + 1]
        && e.PreviousLine[ply + 1] != hashMove)
        AddBonus(row, e.PreviousLine[ply + 1], PREVIOUS_BONUS);

    // Step 17. The move loop.
    int32_t best     = alpha;
    int32_t bestMove = -1;
    // 17.3-17.4 for child c.
    const auto searchChild = [&](CellIndex c) {
        if (ply <= LINE_RECORD_PLY) {
            line[ply + 1] = c;
            line[0]       = int16_t(ply + 1);
        }

        // 17.3. A four is first probed with a null window; if it beats best, it is searched again
        // with the whole budget and the depth limit two plies deeper.
        uint8_t childFour = 0;
        int32_t t;
        if (mayExtend && HasFourThreat(e, c, side)) {
            t = -SearchNode(e, c, mover, ply + 1, -best - 1, -best, childBudget, line, pathCounters,
                &childFour, wideCounts);
            if (t > best) {
                e.DepthLimit += 2;
                e.ExtensionDepth += 1;
                childFour = 0;
                t = -SearchNode(e, c, mover, ply + 1, -beta, -best, budget, line, pathCounters,
                    &childFour, wideCounts);
                e.DepthLimit -= 2;
                e.ExtensionDepth -= 1;
            }
        } else {
            t = -SearchNode(e, c, mover, ply + 1, -beta, -best, childBudget, line, pathCounters,
                &childFour, wideCounts);
        }

        // 17.4.
        if (t > best) {
            std::memcpy(privateLine, line, sizeof privateLine);
            bestMove = c;
            if (c == e.KillerMoves[ply][1])
                std::swap(e.KillerMoves[ply][0], e.KillerMoves[ply][1]);
            else if (c != e.KillerMoves[ply][0])
                e.KillerMoves[ply][1] = c;
            best = t;
            // The move that followed the forced block of this four becomes a stronger candidate.
            if (childFour && ply + 2 < privateLine[0] && ply + 3 < LINE_LENGTH)
                AddBonus(row, privateLine[ply + 3], FOLLOW_UP_BONUS);
        }
    };
    // Near the root, a child another search thread is busy with is left for last: by then its
    // result is likely in the table.
    SearchThreads* const shared = ply <= SHARED_NODE_PLY ? e.SharedSearch : nullptr;
    int16_t              deferred[MAX_DEFERRED_CHILDREN];
    int                  deferredCount = 0;
    if (shared)
        shared->EnterNode(e.PositionKey);
    bool inTime = true;
    for (int i = 1;; ++i) {
        // 17.1-17.2. Candidates beyond the cap compete too (len, not n).
        if (i < len)
            SelectCandidate(candidates, i, len, row);
        const CellIndex c = candidates[i];
        assert(c >= 0 && c < CELL_NB);
        row[c] = 0;
        if (shared && shared->LeavesForLast(KeyAfter(e, c, side), i, n, deferredCount)) {
            deferred[deferredCount++] = c;
            continue;
        }
        searchChild(c);

        // 17.5. The clock is read after every child.
        inTime = RunClock(e) < e.Deadline;
        if (best >= beta || i >= n || !inTime)
            break;
    }
    for (int k = 0; k < deferredCount && best < beta && inTime; ++k) {
        searchChild(deferred[k]);
        inTime = RunClock(e) < e.Deadline;
    }
    if (shared)
        shared->LeaveNode(e.PositionKey);

    // Step 18. Interrupted nodes store nothing.
    if (RunClock(e) < e.Deadline && e.Table) {
        const int32_t bound = best <= alpha ? UPPER_BOUND : best >= beta ? LOWER_BOUND : EXACT;
        e.Table->Store(
            e.PositionKey, e.DepthLimit, best <= alpha ? -1 : bestMove, best, bound, e.Iteration);
    }

    // Step 19.
    std::memcpy(line, privateLine, sizeof privateLine);
    RemoveStone(e, cell);
    return best;
}

}  // namespace pentad
