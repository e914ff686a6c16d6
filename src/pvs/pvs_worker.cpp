// The node search of the pattern search.
//
// A win it reports is a proof: the exact move lists leave out only moves that lose to the
// threat, a node that prunes moves never reports a loss (UNPROVEN_LOSS instead), and the search
// of fours gives the defender its only reply, the block. Reductions change depths, never proofs.

#include "pvs/pvs_worker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pvs/evaluate.h"

namespace pentad {

namespace {

constexpr int32_t INFINITE_SCORE = WIN_SCORE + 1;
constexpr int     FOURS_MAX      = 10;  // fours in a row the quiescence tries
constexpr int     CLOCK_NODES    = 1024;
constexpr int     PICKED_MOVES   = 3;  // moves picked one by one before the rest is sorted
// The least depth a singular search is tried at. From 6 instead of 8, against the budgeted search
// at 1 s / 30 s on three sets of 100 openings: 90, 83 and 94 / 200 where 8 scored 81, 74 and 82
// (267 / 600 against 237 / 600, 44.5 % against 39.5 %; no single set decides it). Against Rapfi
// at a sixteenth of its time at 1 s / 30 s, openings 1 to 300: 316 / 600 where 8 scored 285 /
// 600, by opening pair +5.2 points (+0.6 .. +9.7), about +36 Elo; at 500 ms a move, both sides,
// 10 / 120 where 8 scored 11 / 120, too few wins to tell.
constexpr int     SINGULAR_DEPTH = 6;
constexpr int32_t NO_VALUE       = -INFINITE_SCORE - 1;

// The side to move at this ply wins by making five at `fivePly`.
constexpr int32_t WinAt(int fivePly) { return WIN_SCORE - fivePly; }

// Proven scores go into the table as distances from the node, so that they hold at any ply.
int32_t ToTable(int32_t v, int ply) {
    return v >= PROOF_BOUND ? v + ply : v <= -PROOF_BOUND ? v - ply : v;
}

int32_t FromTable(int32_t v, int ply) {
    return v >= PROOF_BOUND ? v - ply : v <= -PROOF_BOUND ? v + ply : v;
}

struct ReductionTable {
    int8_t of[PVS_DEPTH_MAX + 1][64];
};

const ReductionTable& Reductions() {
    static const ReductionTable table = [] {
        ReductionTable t{};
        for (int d = 1; d <= PVS_DEPTH_MAX; ++d)
            for (int m = 1; m < 64; ++m)
                t.of[d][m] = int8_t(0.5 + std::log(double(d)) * std::log(double(m)) / 2.0);
        return t;
    }();
    return table;
}

int Reduction(int depth, int moveNumber) {
    return Reductions().of[std::min(depth, PVS_DEPTH_MAX)][std::min(moveNumber, 63)];
}

// Quiet moves looked at before the rest are left out: 11 at depth 5, 23 at 10, 55 at 20. A
// tighter limit, 2 + depth, scored 103 / 200, +10 (-21 .. +42): not taken.
int MoveCountLimit(int depth) { return (50 + 48 * depth + 16 * depth * depth / 10) / 30; }

// A margin of 100 a depth scored 107 / 200, +24 (-11 .. +60), not decided: 150 kept.
constexpr int32_t FUTILITY_MARGIN = 150;  // a depth
constexpr int32_t RAZOR_MARGIN    = 300;  // a depth

// The replies to a three that are extended, when there are no more of them.
constexpr int THREE_EXTENSION_MOVES = 3;

}  // namespace

bool SetPvsFeature(PvsFeatures& f, const char* name, bool on) {
    const struct {
        const char* name;
        bool PvsFeatures::*flag;
    } names[] = {
        {"reductions", &PvsFeatures::reductions},
        {"move-count", &PvsFeatures::moveCountCut},
        {"futility", &PvsFeatures::futility},
        {"razoring", &PvsFeatures::razoring},
        {"four-extension", &PvsFeatures::fourExtension},
        {"three-extension", &PvsFeatures::threeExtension},
        {"fours-anywhere", &PvsFeatures::foursAnywhere},
        {"average-eval", &PvsFeatures::averageEval},
        {"singular-extension", &PvsFeatures::singularExtension},
        {"reduce-threes", &PvsFeatures::reduceThrees},
        {"stand-pat", &PvsFeatures::standPat},
    };

    for (const auto& n : names)
        if (std::strcmp(n.name, name) == 0) {
            f.*n.flag = on;
            return true;
        }
    return false;
}

void PvsWorker::Start(const PatternBoard& root,
    TranspositionTable*                   t,
    const std::atomic<bool>*              stopFlag,
    const PvsFeatures&                    f,
    bool                                  tags) {
    board          = root;
    tagIterations  = tags;
    table          = t;
    stop           = stopFlag;
    features       = f;
    iteration      = 0;
    clockCountdown = CLOCK_NODES;
    nodes.store(0, std::memory_order_relaxed);
    std::memset(killers, 0xff, sizeof killers);
    std::memset(history, 0, sizeof history);
    std::memset(counterMove, 0xff, sizeof counterMove);
    std::memset(excludedMove, 0xff, sizeof excludedMove);
    GenerateMoves(board, rootList);
    ScoreMoves(rootList, 0, -1);
    rootCount = 0;
    for (int i = 0; i < rootList.count; ++i) {
        PickNext(rootList, i);
        rootMoves[rootCount++] = RootMove{rootList.cells[i], -INFINITE_SCORE, -INFINITE_SCORE};
    }
    pv[0][0] = 0;
}

bool PvsWorker::Stopped() {
    if (stop->load(std::memory_order_relaxed))
        return true;
    if (raise && --clockCountdown == 0) {
        clockCountdown = CLOCK_NODES;
        if (clock->Milliseconds() >= deadline) {
            raise->store(true, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void PvsWorker::ScoreMoves(MoveList& list, int ply, int ttMove) {
    const Colour       us = board.ToMove(), them = Opponent(us);
    const EvalWeights& w       = board.Weights();
    const int          prev    = board.LastMove();
    const int          counter = prev >= 0 ? counterMove[Side(us)][prev] : -1;
    for (int i = 0; i < list.count; ++i) {
        const int cell = list.cells[i];
        int32_t   s    = w.attackScore[board.Code(us, cell)] + w.defendScore[board.Code(them, cell)]
                  + history[Side(us)][cell] / 8;
        if (cell == ttMove)
            s = 1 << 30;
        else if (cell == killers[ply][0])
            s += 4000;
        else if (cell == killers[ply][1])
            s += 3000;
        if (cell == counter)
            s += 2000;
        list.scores[i] = s;
    }
}

int PvsWorker::PickNext(MoveList& list, int from) {
    // Most nodes end after a move or two, which a pick of the best costs least; a node that goes
    // on sorts the rest once instead of scanning them again for every move.
    if (from == PICKED_MOVES) {
        int order[MOVE_CAPACITY];
        for (int i = from; i < list.count; ++i)
            order[i - from] = i;
        std::stable_sort(order, order + (list.count - from),
            [&](int a, int b) { return list.scores[a] > list.scores[b]; });
        int16_t cells[MOVE_CAPACITY];
        int32_t scores[MOVE_CAPACITY];
        for (int i = from; i < list.count; ++i) {
            cells[i]  = list.cells[order[i - from]];
            scores[i] = list.scores[order[i - from]];
        }
        std::copy(cells + from, cells + list.count, list.cells + from);
        std::copy(scores + from, scores + list.count, list.scores + from);
    }
    if (from >= PICKED_MOVES)
        return list.cells[from];
    int best = from;
    for (int i = from + 1; i < list.count; ++i)
        if (list.scores[i] > list.scores[best])
            best = i;
    std::swap(list.cells[from], list.cells[best]);
    std::swap(list.scores[from], list.scores[best]);
    return list.cells[from];
}

void PvsWorker::RecordCutoff(int ply, int depth, int cell, const MoveList& list, int searched) {
    const int us     = Side(board.ToMove());
    const int bonus  = std::min(depth * depth, 400);
    auto      adjust = [&](int c, int b) {
        int32_t& h = history[us][c];
        h += b - h * std::abs(b) / 16384;
    };
    adjust(cell, bonus);
    for (int i = 0; i < searched - 1; ++i)
        adjust(list.cells[i], -bonus);
    if (killers[ply][0] != cell) {
        killers[ply][1] = killers[ply][0];
        killers[ply][0] = int16_t(cell);
    }
    if (const int prev = board.LastMove(); prev >= 0)
        counterMove[us][prev] = int16_t(cell);
}

int32_t PvsWorker::SearchDepth(int depth, int32_t alpha, int32_t beta) {
    iteration      = std::min(depth, 127);
    int32_t best   = -INFINITE_SCORE;
    int     scored = 0;
    for (int i = 0; i < rootCount; ++i)
        rootMoves[i].lastScore = rootMoves[i].score, rootMoves[i].score = -INFINITE_SCORE;
    for (int i = 0; i < rootCount; ++i) {
        const int cell = rootMoves[i].cell;
        board.Put(cell);
        nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        int32_t v;
        if (i == 0) {
            v = -Search(1, depth - 1, -beta, -alpha, false);
        } else {
            v = -Search(1, depth - 1, -alpha - 1, -alpha, true);
            if (v > alpha && v < beta && !stop->load(std::memory_order_relaxed))
                v = -Search(1, depth - 1, -beta, -alpha, false);
        }
        board.Take();
        if (stop->load(std::memory_order_relaxed))
            break;
        rootMoves[i].score = v;
        scored             = i + 1;
        if (v > best) {
            best = v;
            if (v > alpha || i == 0) {
                pv[0][1] = int16_t(cell);
                std::memcpy(&pv[0][2], &pv[1][1], sizeof(int16_t) * pv[1][0]);
                pv[0][0] = int16_t(pv[1][0] + 1);
            }
            if (v > alpha)
                alpha = v;
            if (v >= beta)
                break;
        }
    }
    // The searched moves by score, best first; the others after them as they stood.
    std::stable_sort(rootMoves, rootMoves + scored,
        [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
    return best;
}

int32_t PvsWorker::Search(int ply, int depth, int32_t alpha, int32_t beta, bool cutNode) {
    const bool pvNode = beta - alpha > 1;
    pv[ply][0]        = 0;
    staticEval[ply]   = NO_VALUE;
    if (ply >= PVS_PLY_NB - 8)
        return Evaluate(board);
    if (Stopped())
        return 0;

    // No win comes sooner than the mover's next stone, no loss sooner than the opponent's.
    alpha = std::max(alpha, -WinAt(ply + 2));
    beta  = std::min(beta, WinAt(ply + 1));
    if (alpha >= beta)
        return alpha;

    // What decides the node alone, read from the threat counts before anything else.
    const Colour us = board.ToMove(), them = Opponent(us);
    if (board.ThreatCount(us, T_F5) > 0)
        return WinAt(ply + 1);
    if (board.ThreatCount(them, T_F5) > 1)
        return -WinAt(ply + 2);
    if (board.ThreatCount(them, T_F5) == 0 && board.ThreatCount(us, T_F4) > 0)
        return WinAt(ply + 3);
    if (depth <= 0)
        return Quiesce(ply, alpha, beta);

    const uint64_t key    = board.Key();
    int            ttMove = -1;
    TTEntry        entry;
    // A search with one move left out answers for the node without it: not from the table.
    const int excluded = excludedMove[ply];
    bool      singular = false;
    if (excluded < 0 && table->Probe(key, entry) >= 0) {
        ttMove              = entry.Move;
        const int32_t value = FromTable(entry.Value, ply);
        if (!pvNode && (entry.Depth - 1 >= depth || IsProven(value))
            && (entry.Bound == EXACT || (entry.Bound == LOWER_BOUND && value >= beta)
                || (entry.Bound == UPPER_BOUND && value <= alpha)))
            return value;
        // The table's move, when every other move falls well short of its value at half the
        // depth, is searched a ply deeper; when even without it the node holds beta, it cuts.
        if (features.singularExtension && depth >= SINGULAR_DEPTH && ttMove >= 0
            && entry.Bound != UPPER_BOUND && entry.Depth - 1 >= depth - 3 && !IsProven(value)) {
            const int32_t singularBeta = value - 2 * depth;
            excludedMove[ply]          = int16_t(ttMove);
            const int32_t v = Search(ply, (depth - 1) / 2, singularBeta - 1, singularBeta, cutNode);
            excludedMove[ply] = -1;
            if (stop->load(std::memory_order_relaxed))
                return 0;
            if (v < singularBeta)
                singular = true;
            else if (!pvNode && singularBeta >= beta)
                return singularBeta;
        }
    }

    MoveList& list = lists[ply];
    GenerateMoves(board, list);
    if (list.count == 0) {
        // No defence and no four: the opponent's open four, then its five; or its four-three,
        // the block, the open four and the five. A full board without a five is a draw.
        return list.kind == NodeMoves::DEFEND_FOUR       ? -WinAt(ply + 4)
             : list.kind == NodeMoves::DEFEND_FOUR_THREE ? -WinAt(ply + 6)
                                                         : 0;
    }

    const bool    quiet = list.kind == NodeMoves::ALL;
    const int32_t eval  = quiet ? StaticValue(ply) : 0;
    if (quiet && !pvNode) {
        if (features.futility && depth <= 3 && eval - FUTILITY_MARGIN * depth >= beta)
            return eval;
        if (features.razoring && depth <= 2 && eval + RAZOR_MARGIN * depth <= alpha) {
            const int32_t v = Quiesce(ply, alpha, alpha + 1);
            if (v <= alpha)
                return v;
        }
    }

    const int32_t originalAlpha = alpha;
    ScoreMoves(list, ply, ttMove);
    int32_t best     = -INFINITE_SCORE;
    int     bestMove = -1;
    int     searched = 0;
    bool    pruned   = false;
    for (int i = 0; i < list.count; ++i) {
        const int cell = PickNext(list, i);
        if (cell == excluded)
            continue;
        // Threats the opponent must answer, and blocks of its double threats, are never cut or
        // reduced.
        const bool forcing = !quiet
                          || board.Threat(us, cell) >= (features.reduceThrees ? T_B4 : T_F3)
                          || board.Threat(them, cell) >= T_DOUBLE_F3;
        if (quiet && !pvNode && !forcing && searched > 0 && features.moveCountCut
            && searched >= MoveCountLimit(depth)) {
            pruned = true;
            continue;
        }
        const bool extended = (list.kind == NodeMoves::BLOCK && features.fourExtension)
                           || (features.threeExtension && list.count <= THREE_EXTENSION_MOVES
                               && (list.kind == NodeMoves::DEFEND_FOUR
                                   || list.kind == NodeMoves::DEFEND_FOUR_THREE));
        const int newDepth = extended || (singular && cell == ttMove) ? depth : depth - 1;
        board.Put(cell);
        nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        ++searched;
        int32_t v;
        if (searched == 1) {
            v = -Search(ply + 1, newDepth, -beta, -alpha, !pvNode && !cutNode);
        } else {
            int r = 0;
            if (features.reductions && quiet && !forcing && depth >= 3) {
                r = Reduction(depth, searched) + (cutNode ? 1 : 0) - (pvNode ? 1 : 0);
                r = std::clamp(r, 0, newDepth - 1);
            }
            v = -Search(ply + 1, newDepth - r, -alpha - 1, -alpha, true);
            if (v > alpha && r > 0)
                v = -Search(ply + 1, newDepth, -alpha - 1, -alpha, !cutNode);
            if (pvNode && v > alpha && v < beta)
                v = -Search(ply + 1, newDepth, -beta, -alpha, false);
        }
        board.Take();
        if (stop->load(std::memory_order_relaxed))
            return 0;
        if (v > best) {
            best     = v;
            bestMove = cell;
            if (v > alpha) {
                alpha = v;
                if (pvNode) {
                    pv[ply][1] = int16_t(cell);
                    std::memcpy(&pv[ply][2], &pv[ply + 1][1], sizeof(int16_t) * pv[ply + 1][0]);
                    pv[ply][0] = int16_t(pv[ply + 1][0] + 1);
                }
                if (v >= beta) {
                    if (quiet)
                        RecordCutoff(ply, depth, cell, list, searched);
                    break;
                }
            }
        }
    }
    // Moves left unsearched may hold the defence: a loss found among the others is no proof.
    if (pruned && best <= -PROOF_BOUND)
        best = UNPROVEN_LOSS;
    const int bound = best >= beta ? LOWER_BOUND : best > originalAlpha ? EXACT : UPPER_BOUND;
    if (excluded < 0)
        table->Store(key, StoreDepth(depth), bestMove, ToTable(best, ply), bound,
            tagIterations ? iteration : 0);
    return best;
}

int32_t PvsWorker::StaticValue(int ply) {
    const int32_t raw = Evaluate(board);
    staticEval[ply]   = raw;
    // The value after the mover's stone and the one before it, each from its mover's side: the
    // side that moved last no longer looks better for it.
    if (features.averageEval && ply > 0 && staticEval[ply - 1] != NO_VALUE)
        return (raw - staticEval[ply - 1]) / 2;
    return raw;
}

int32_t PvsWorker::Quiesce(int ply, int32_t alpha, int32_t beta) {
    pv[ply][0]      = 0;
    staticEval[ply] = NO_VALUE;
    if (ply >= PVS_PLY_NB - 8)
        return Evaluate(board);
    const Colour us = board.ToMove(), them = Opponent(us);
    if (board.ThreatCount(us, T_F5) > 0)
        return WinAt(ply + 1);
    if (const int fivePoints = board.ThreatCount(them, T_F5); fivePoints > 0) {
        if (fivePoints > 1)
            return -WinAt(ply + 2);
        // The block is the only move.
        const int cell = board.ThreatCells(them, T_F5).First();
        board.Put(cell);
        nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        const int32_t v = -Quiesce(ply + 1, -beta, -alpha);
        board.Take();
        return v;
    }
    if (board.ThreatCount(us, T_F4) > 0)
        return WinAt(ply + 3);
    // Against an open three or a four-three the mover may have no defence at all.
    if (board.ThreatCount(them, T_F4) + board.ThreatCount(them, T_B4_F3) > 0) {
        MoveList& list = lists[ply];
        GenerateMoves(board, list);
        if (list.count == 0 && list.kind == NodeMoves::DEFEND_FOUR)
            return -WinAt(ply + 4);
        if (list.count == 0 && list.kind == NodeMoves::DEFEND_FOUR_THREE)
            return -WinAt(ply + 6);
    }
    // The search of fours is most of the quiescence's cost; where the static value already
    // fails high, the win it might find would fail high too.
    const int32_t standPat = StaticValue(ply);
    if (features.standPat && standPat >= beta)
        return standPat;
    if (const int last = features.foursAnywhere ? -1 : board.LastMove(1);
        last >= 0 || features.foursAnywhere)
        if (const int fivePly = WinByFours(ply, last, FOURS_MAX))
            return WinAt(fivePly);
    return standPat;
}

int PvsWorker::TryFour(int ply, int four, int foursLeft) {
    const Colour us = board.ToMove(), them = Opponent(us);
    board.Put(four);
    nodes.store(nodes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    int fivePly = 0;
    if (board.ThreatCount(us, T_F5) > 1) {
        fivePly = ply + 3;
    } else {
        board.Put(board.ThreatCells(us, T_F5).First());
        // A block that makes a four of its own ends this line of fours.
        if (board.ThreatCount(them, T_F5) == 0)
            fivePly = WinByFours(ply + 2, four, foursLeft - 1);
        board.Take();
    }
    board.Take();
    return fivePly;
}

int PvsWorker::WinByFours(int ply, int last, int foursLeft) {
    const Colour us = board.ToMove();
    if (board.ThreatCount(us, T_F4) > 0)
        return ply + 3;
    if (foursLeft == 0 || ply >= PVS_PLY_NB - 8)
        return 0;
    if (last < 0) {
        // Every four of the mover, the four-threes first.
        for (int cls = T_B4_F3; cls >= T_B4; --cls) {
            int fivePly = 0;
            board.ThreatCells(us, cls).ForEach([&](int four) {
                if (!fivePly)
                    fivePly = TryFour(ply, four, foursLeft);
            });
            if (fivePly)
                return fivePly;
        }
        return 0;
    }
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int step = PatternBoard::DIRECTION_STEP[d];
        for (int k = -board.BackwardSpan(last, d); k <= board.ForwardSpan(last, d); ++k) {
            const int four = last + k * step;
            if (k == 0 || !board.IsEmpty(four) || !MakesFour(board, us, four))
                continue;
            if (const int fivePly = TryFour(ply, four, foursLeft))
                return fivePly;
        }
    }
    return 0;
}

}  // namespace pentad
