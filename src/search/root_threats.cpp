// The threat checks of a move: own win first, then the opponent's, then the chosen move's safety.

#include "search/root_threats.h"

#include <algorithm>
#include <cstring>

#include "board/stones.h"
#include "search/clock.h"
#include "search/root_search.h"
#include "threats/threat_rules.h"

namespace pentad {

namespace {

constexpr int64_t FOURS_NODES        = 200'000;
constexpr int64_t THREES_NODES       = 500'000;
constexpr int32_t FOURS_DEPTH        = 30;
constexpr int32_t THREES_DEPTH       = 12;
constexpr int64_t CHECK_FOURS_NODES  = 20'000;
constexpr int64_t CHECK_THREES_NODES = 60'000;
constexpr int32_t CHECK_THREES_DEPTH = 8;
constexpr int     CHECKED_MOVES      = 12;  // root moves the chosen one may give way to
constexpr int32_t CHECKS_SHARE       = 4;   // of the move's time before the search, at most
constexpr int32_t CHECKS_MIN_MS      = 10;

ThreatLimits Limits(int64_t nodes, int32_t depth, int32_t deadline) {
    ThreatLimits limits;
    limits.nodes        = nodes;
    limits.depth        = depth;
    limits.deadline     = deadline;
    limits.nearbyThrees = true;
    return limits;
}

// Fours first: they are cheap, and a win by fours is the shorter proof.
ThreatResult FindWin(ThreatSolver& solver,
    Engine&                        e,
    Colour                         attacker,
    int64_t                        foursNodes,
    int64_t                        threesNodes,
    int32_t                        threesDepth,
    int32_t                        deadline,
    ThreatMode&                    mode) {
    mode = ThreatMode::FOURS;
    ThreatResult fours =
        solver.Solve(e, attacker, ThreatMode::FOURS, Limits(foursNodes, FOURS_DEPTH, deadline));
    if (fours.status == ThreatStatus::WIN)
        return fours;
    mode                = ThreatMode::FOURS_AND_THREES;
    ThreatResult threes = solver.Solve(
        e, attacker, ThreatMode::FOURS_AND_THREES, Limits(threesNodes, threesDepth, deadline));
    threes.nodes += fours.nodes;
    return threes;
}

// The cells where `colour` makes five on the lines through its stone on `cell`, within reach.
template<typename Visit>
void VisitFivePoints(const Engine& e, int32_t colour, int cell, Visit visit) {
    if (colour == BLACK)
        ForEachFivePointNear<BLACK>(e, cell, visit);
    else
        ForEachFivePointNear<WHITE>(e, cell, visit);
}

int FivePointsThrough(Engine& e, int32_t colour, int cell) {
    int count = 0;
    VisitFivePoints(e, colour, cell, [&](int) { ++count; });
    return count;
}

int FirstFivePoint(Engine& e, int32_t colour, int cell) {
    int first = -1;
    VisitFivePoints(e, colour, cell, [&](int n) { first = first < 0 ? n : first; });
    return first;
}

// The opponent's win as if it were to move: the side to move passes, which the solver allows, as
// the attacker simply moves next.
void Mark(bool* marks, int cell) {
    if (cell >= 0 && cell < CELL_NB)
        marks[cell] = true;
}

}  // namespace

bool RootThreats::LeavesOpponentWin(
    Engine& e, int32_t side, int cell, int32_t deadline, int32_t* plies, bool foursDelay) {
    PlaceStone(e, CellIndex(cell), side);
    // An open four wins. A four is answered by force and the side to move moves again: after the
    // search it proves nothing against the move; before it, against a win by fours, a four only
    // delays unless it took a cell of that win or leads to a win of its own.
    const int fives = FivePointsThrough(e, side, cell);
    if (fives >= 2 || (fives == 1 && !foursDelay)) {
        RemoveStone(e, CellIndex(cell));
        return false;
    }
    const Colour us = Colour(side), them = Opponent(us);
    const int    block = fives == 1 ? FirstFivePoint(e, side, cell) : -1;
    ThreatMode   mode;
    bool         ownWin = false;
    if (block >= 0) {
        PlaceStone(e, CellIndex(block), them);
        const ThreatResult own = FindWin(solver, e, us, CHECK_FOURS_NODES, CHECK_THREES_NODES,
            CHECK_THREES_DEPTH, deadline, mode);
        report.nodes += own.nodes;
        ownWin = own.status == ThreatStatus::WIN;
    }
    ThreatResult result;
    if (!ownWin) {
        result = FindWin(solver, e, them, CHECK_FOURS_NODES, CHECK_THREES_NODES, CHECK_THREES_DEPTH,
            deadline, mode);
        report.nodes += result.nodes;
    }
    if (block >= 0)
        RemoveStone(e, CellIndex(block));
    RemoveStone(e, CellIndex(cell));
    if (plies)
        *plies = result.plies;
    return !ownWin && result.status == ThreatStatus::WIN;
}

bool RootThreats::BeginMove(Engine& e, int32_t side, int32_t targetMs) {
    start = RunClock(e);
    // A quarter of the move's time at most, an eighth for its own win (which ends the move at
    // once): the checks must not starve the search they guard.
    budgetMs   = std::max(CHECKS_MIN_MS, (targetMs - start) / CHECKS_SHARE);
    report     = ThreatReport{};
    restricted = false;
    solver.NewSearch();
    report.own = FindWin(
        solver, e, Colour(side), FOURS_NODES, THREES_NODES, THREES_DEPTH, Until(5), report.ownMode);
    report.nodes += report.own.nodes;
    report.solverMs = RunClock(e) - start;
    return report.own.status == ThreatStatus::WIN;
}

int RootThreats::FirstSafeMove(Engine& e, int32_t side, const int16_t* moves, int count) {
    const int32_t begun = RunClock(e);
    // As long as the checks after the budgeted search may take.
    const int32_t deadline = std::max(std::min(e.Deadline, begun + budgetMs / 2), begun + 20);
    int           safe     = -1;
    for (int i = 0; i < std::min(count, CHECKED_MOVES + 1) && RunClock(e) < deadline; ++i) {
        int32_t plies = 0;
        if (e.Board[moves[i]] != EMPTY
            || LeavesOpponentWin(e, side, moves[i], deadline, i == 0 ? &plies : nullptr, false)) {
            if (i == 0) {
                report.replaced      = moves[0];
                report.replacedPlies = plies;
            }
            continue;
        }
        safe = i;
        break;
    }
    report.allLose = safe < 0 && report.replaced >= 0;
    if (safe < 0)
        report.replaced = -1;
    report.solverMs += RunClock(e) - begun;
    return safe;
}

bool RootThreats::BeforeSearch(Engine& e, int32_t side, int32_t targetMs) {
    const Colour us = Colour(side), them = Opponent(us);
    // 1. The side to move's own win.
    BeginMove(e, side, targetMs);
    // A five, an open four or two fours the root analysis decides alone.
    if (report.own.status == ThreatStatus::WIN && report.own.plies <= 3) {
        report.solverMs = RunClock(e) - start;
        return false;
    }
    if (report.own.status == ThreatStatus::WIN) {
        const int length = std::min<int>(report.own.line[0], LINE_LENGTH - 1);
        e.BestLine[0]    = int16_t(length);
        std::memcpy(e.BestLine + 1, report.own.line + 1, sizeof(int16_t) * size_t(length));
        e.RootScore        = WIN_SCORE - report.own.plies;
        e.RootScoreUnknown = 0;
        e.RootDecided      = ROOT_DECIDED_THREAT_WIN;
        report.solverMs    = RunClock(e) - start;
        return true;
    }

    // 2. The opponent's win, were it to move. The moves that may stop it: the cells of its line,
    // the cells in reach of its first move, and the side to move's own fours; each is kept only
    // when the opponent has no proven win after it.
    report.opponent = FindWin(
        solver, e, them, FOURS_NODES, THREES_NODES, THREES_DEPTH, Until(7), report.opponentMode);
    report.nodes += report.opponent.nodes;
    // Only a win by fours narrows the root: against one that needs a three, a three of the side
    // to move elsewhere may come first, which the search weighs and the check after it proves.
    if (report.opponent.status == ThreatStatus::WIN && report.opponentMode == ThreatMode::FOURS) {
        bool marks[CELL_NB] = {};
        for (int k = 1; k <= report.opponent.line[0]; ++k)
            Mark(marks, report.opponent.line[k]);
        const int first = report.opponent.move;
        for (int d = 0; d < DIRECTION_NB; ++d) {
            for (int k = 1; k <= std::min<int>(e.ForwardSpan[first][d], 4); ++k)
                Mark(marks, first + k * e.DirectionStep[d]);
            for (int k = 1; k <= std::min<int>(e.BackwardSpan[first][d], 4); ++k)
                Mark(marks, first - k * e.DirectionStep[d]);
        }
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (e.Board[cell] == EMPTY
                && (side == BLACK ? IsFour(ShapeAt<BLACK>(e, cell))
                                  : IsFour(ShapeAt<WHITE>(e, cell))))
                marks[cell] = true;
        const int32_t deadline = Until(10);
        kept[0]                = 0;
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (marks[cell] && e.Board[cell] == EMPTY && RunClock(e) < deadline
                && !LeavesOpponentWin(e, side, cell, deadline, nullptr, true))
                kept[++kept[0]] = int16_t(cell);
        report.keptCut   = RunClock(e) >= deadline;
        restricted       = kept[0] > 0 && !report.keptCut;
        report.keptMoves = restricted ? kept[0] : 0;
    }
    report.solverMs = RunClock(e) - start;
    return false;
}

void RootThreats::RestrictRoot(Engine& e) const {
    if (!restricted)
        return;
    int16_t    list[CELL_NB + 1];
    int        n               = 0;
    bool       listed[CELL_NB] = {};
    const auto keeps           = [&](int cell) {
        return std::find(kept + 1, kept + 1 + kept[0], cell) != kept + 1 + kept[0];
    };
    for (int k = 1; k <= e.RootCount; ++k)
        if (keeps(e.RootList[k])) {
            list[++n]             = e.RootList[k];
            listed[e.RootList[k]] = true;
        }
    for (int k = 1; k <= kept[0]; ++k)
        if (!listed[kept[k]] && n < CELL_NB - 1)
            list[++n] = kept[k];
    if (n == 0)
        return;
    std::memcpy(e.RootList + 1, list + 1, sizeof(int16_t) * size_t(n));
    e.RootCount   = n;
    e.RootList[0] = int16_t(n);
}

void RootThreats::AfterSearch(Engine& e, int32_t side) {
    if (e.RootDecided)
        return;
    const int32_t begun  = RunClock(e);
    const int     chosen = e.BestLine[1];
    if (chosen < 0 || chosen >= CELL_NB || e.Board[chosen] != EMPTY)
        return;
    // Half as long as the checks before the search, within the deadline, but never less than a
    // little: a check is worth more than the last milliseconds of a search.
    const int32_t deadline = std::max(std::min(e.Deadline, begun + budgetMs / 2), begun + 20);
    int32_t       plies    = 0;
    if (!LeavesOpponentWin(e, side, chosen, deadline, &plies, false)) {
        report.solverMs += RunClock(e) - begun;
        return;
    }
    report.replaced      = chosen;
    report.replacedPlies = plies;

    // The other root moves, best recorded score first.
    int order[CELL_NB];
    int count = 0;
    for (int k = 1; k <= e.RootCount; ++k)
        if (e.RootList[k] != chosen)
            order[count++] = k;
    std::stable_sort(order, order + count,
        [&](int a, int b) { return e.RootMoveScores[a] > e.RootMoveScores[b]; });
    report.allLose = true;
    for (int i = 0; i < std::min(count, CHECKED_MOVES) && RunClock(e) < deadline; ++i) {
        const int cell = e.RootList[order[i]];
        if (e.Board[cell] != EMPTY || LeavesOpponentWin(e, side, cell, deadline, nullptr, false))
            continue;
        e.BestLine[0]  = 1;
        e.BestLine[1]  = int16_t(cell);
        e.RootScore    = e.RootMoveScores[order[i]];
        report.allLose = false;
        break;
    }
    if (report.allLose)
        report.replaced = -1;
    report.solverMs += RunClock(e) - begun;
}

}  // namespace pentad
