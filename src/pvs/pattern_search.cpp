// Iterative deepening of the pattern search, its aspiration windows, its threads and its stop
// rules.

#include "pvs/pattern_search.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace pentad {

namespace {

constexpr int32_t INFINITE_WINDOW = WIN_SCORE + 1;
// A window of 60 scored 102 / 200, +7 (-27 .. +41) at 300 ms a move: 24 kept.
constexpr int32_t ASPIRATION      = 24;
constexpr int     ASPIRATION_FROM = 5;  // depth

void RunHelper(PvsWorker& worker, int firstDepth, int maxDepth, const std::atomic<bool>& stop) {
    for (int depth = firstDepth; depth <= maxDepth && !stop.load(std::memory_order_relaxed);
         ++depth)
        worker.SearchDepth(depth, -INFINITE_WINDOW, INFINITE_WINDOW);
}

uint64_t AllNodes(const std::vector<std::unique_ptr<PvsWorker>>& workers) {
    uint64_t n = 0;
    for (const auto& w : workers)
        n += w->Nodes();
    return n;
}

}  // namespace

const char* DescribeDecision(PatternDecision decision) {
    switch (decision) {
    case PatternDecision::WIN_NOW:
        return "five";
    case PatternDecision::WIN_IN_3:
        return "open four";
    case PatternDecision::ONLY_MOVE:
        return "only move";
    case PatternDecision::LOST:
        return "lost";
    case PatternDecision::THREAT_WIN:
        return "a forced win by fours and threes";
    case PatternDecision::SEARCHED:
        break;
    }
    return "searched";
}

PatternSearch::PatternSearch(int threads) {
    for (int k = 0; k < std::max(threads, 1); ++k)
        workers.push_back(std::make_unique<PvsWorker>());
}

PatternSearch::~PatternSearch() = default;

bool PatternSearch::FollowsLastRoot(const PatternBoard& root) const {
    if (lastRootSize != root.Size() || root.StoneCount() <= lastRootStones)
        return false;
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (lastRoot[cell] != EMPTY && lastRoot[cell] != root.StoneAt(cell))
            return false;
    return true;
}

PatternResult PatternSearch::Search(const PatternBoard& root,
    TranspositionTable&                                 table,
    Clock&                                              clock,
    const PatternLimits&                                limits,
    PatternObserver                                     observer,
    void*                                               context) {
    const int32_t     start = clock.Milliseconds();
    std::atomic<bool> stop{false};
    PvsWorker&        main = *workers[0];
    main.clock             = &clock;
    main.deadline          = limits.hardMs;
    main.raise             = &stop;
    // Kept entries carry no iteration tags: an earlier search's would keep its entries from this
    // one's, as if they came from a later iteration.
    if (!keepTable || !FollowsLastRoot(root))
        table.Clear();
    for (int cell = 0; cell < CELL_NB; ++cell)
        lastRoot[cell] = uint8_t(root.StoneAt(cell));
    lastRootSize   = root.Size();
    lastRootStones = root.StoneCount();
    main.Start(root, &table, &stop, features, !keepTable);

    PatternResult   result;
    const MoveList& rootList = main.RootList();
    auto            decide   = [&](PatternDecision decision, int32_t score, bool known) {
        result.decision          = decision;
        result.move              = rootList.count > 0 ? rootList.cells[0] : -1;
        result.report.score      = score;
        result.report.scoreKnown = known;
        result.report.line[0]    = result.move >= 0 ? 1 : 0;
        result.report.line[1]    = int16_t(result.move);
        result.report.elapsedMs  = clock.Milliseconds() - start;
        return result;
    };
    switch (rootList.kind) {
    case NodeMoves::WIN_NOW:
        return decide(PatternDecision::WIN_NOW, WIN_SCORE - 1, true);
    case NodeMoves::WIN_IN_3:
        return decide(PatternDecision::WIN_IN_3, WIN_SCORE - 3, true);
    case NodeMoves::LOST:
        return decide(PatternDecision::LOST, -(WIN_SCORE - 2), true);
    case NodeMoves::BLOCK:
        return decide(PatternDecision::ONLY_MOVE, 0, false);
    default:
        break;
    }
    if (rootList.count == 0) {
        // Nothing stops the opponent's threat: any cell near the stones.
        result                = decide(PatternDecision::LOST, 0, false);
        result.move           = root.Candidates().First();
        result.report.line[1] = int16_t(result.move);
        return result;
    }
    if (rootList.count == 1)
        return decide(PatternDecision::ONLY_MOVE, 0, false);

    std::vector<std::thread> helpers;
    for (size_t k = 1; k < workers.size(); ++k) {
        workers[k]->raise = nullptr;
        workers[k]->Start(root, &table, &stop, features, !keepTable);
        // Half the helpers search a depth ahead, so that the threads spread over the tree.
        helpers.emplace_back(
            RunHelper, std::ref(*workers[k]), 1 + int(k % 2), limits.maxDepth, std::cref(stop));
    }

    // Values alternate with the side that moved last: a window is centred on the score of the
    // iteration two plies shallower.
    int32_t scoreOfDepth[PVS_DEPTH_MAX + 1] = {};
    int     lastBest                        = -1;
    int     lastChange                      = 0;
    int32_t lastIteration                   = start;
    for (int depth = 1; depth <= limits.maxDepth; ++depth) {
        int32_t alpha = -INFINITE_WINDOW, beta = INFINITE_WINDOW;
        int32_t delta = ASPIRATION;
        if (depth >= ASPIRATION_FROM && !IsProven(scoreOfDepth[depth - 2])) {
            alpha = scoreOfDepth[depth - 2] - delta;
            beta  = scoreOfDepth[depth - 2] + delta;
        }
        int32_t score;
        for (;;) {
            score = main.SearchDepth(depth, alpha, beta);
            if (stop.load(std::memory_order_relaxed))
                break;
            if (score <= alpha && alpha > -INFINITE_WINDOW)
                alpha =
                    IsProven(score) ? -INFINITE_WINDOW : std::max(score - delta, -INFINITE_WINDOW);
            else if (score >= beta && beta < INFINITE_WINDOW)
                beta = IsProven(score) ? INFINITE_WINDOW : std::min(score + delta, INFINITE_WINDOW);
            else
                break;
            delta *= 2;
        }
        if (stop.load(std::memory_order_relaxed)) {
            // A move of the cut iteration that beat the earlier best there is played, never its
            // score: the clock may have cut the lines that refute it.
            const RootMove& first = main.RootMoveAt(0);
            if (result.move >= 0 && first.cell != result.move && first.score > -INFINITE_WINDOW
                && !IsProven(first.score) && depth > 1) {
                result.move             = first.cell;
                result.fromCutIteration = true;
            }
            break;
        }
        const int32_t now       = clock.Milliseconds();
        const int     best      = main.Line()[0] > 0 ? main.Line()[1] : main.RootMoveAt(0).cell;
        result.move             = best;
        result.fromCutIteration = false;
        PatternReport& report   = result.report;
        report.depth            = depth;
        report.score            = score;
        report.scoreKnown       = true;
        report.nodes            = AllNodes(workers);
        report.elapsedMs        = now - start;
        std::memcpy(report.line, main.Line(), sizeof(int16_t) * (main.Line()[0] + 1));
        if (report.line[0] == 0)
            report.line[0] = 1, report.line[1] = int16_t(best);
        result.rankedCount = main.RootMoveCount();
        for (int i = 0; i < result.rankedCount; ++i)
            result.ranked[i] = main.RootMoveAt(i).cell;
        if (observer)
            observer(report, context);

        if (IsProven(score))
            break;  // a proof needs no deeper search
        if (limits.maxNodes && main.Nodes() >= limits.maxNodes)
            break;
        if (lastBest >= 0 && best != lastBest)
            lastChange = depth;
        // An unsettled search (a new best move lately, a falling score) may use more of the
        // target; the next iteration takes about as long as all before it.
        double share = 1.0;
        if (lastChange > 0 && depth - lastChange <= 1)
            share *= 1.4;
        if (depth > 2 && score < scoreOfDepth[depth - 2] - 30)
            share *= 1.2;
        const double used = double(now - start), iterationMs = double(now - lastIteration);
        const double target = double(limits.targetMs - start) * share;
        if (used + 1.5 * iterationMs > target || now >= limits.hardMs)
            break;
        lastBest      = best;
        lastIteration = now;
    }
    stop.store(true);
    for (auto& h : helpers)
        h.join();
    result.report.nodes     = AllNodes(workers);
    result.report.elapsedMs = clock.Milliseconds() - start;
    if (result.move < 0)
        result.move = main.RootMoveAt(0).cell;
    return result;
}

}  // namespace pentad
