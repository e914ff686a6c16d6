#pragma once
// The threat solver around the root search: the side to move's forced win before the search, the
// opponent's forced win that the root must stop, and the check that the move the search prefers
// leaves the opponent none.

#include <cstdint>

#include "board/engine.h"
#include "threats/threat_solver.h"

namespace pentad {

// What the threat checks of one move found, for the reports.
struct ThreatReport {
    ThreatResult own;       // the side to move's win, when proven
    ThreatMode   ownMode;   // how it was proven
    ThreatResult opponent;  // the opponent's win were it to move, when proven
    ThreatMode   opponentMode;
    int32_t      keptMoves     = 0;      // root moves kept against it; 0 when none was stopping it
    bool         keptCut       = false;  // the clock stopped the checks of the moves to keep
    int32_t      replaced      = -1;  // the search's move, when it left the opponent a forced win
    int32_t      replacedPlies = 0;
    bool         allLose       = false;  // every move checked left the opponent a forced win
    int32_t      solverMs      = 0;      // time spent in the threat checks
    uint64_t     nodes         = 0;
};

class RootThreats {
public:
    // Before the search, the side to move to play, `targetMs` the time the move should take (on the
    // engine's clock): true when the side to move has a proven win,
    // which is then in BestLine with its score (RootDecided says so). Otherwise looks for the
    // opponent's forced win and keeps the moves that stop it for RestrictRoot.
    bool BeforeSearch(Engine& e, int32_t side, int32_t targetMs);

    // The root analysis's candidates narrowed to the moves that stop the opponent's forced win
    // (those missing from the analysis added); nothing changes when there is no such win or no
    // move stops it.
    void RestrictRoot(Engine& e) const;

    // After the search: when the chosen move leaves the opponent a forced win, the best root
    // move that does not takes its place in BestLine.
    void AfterSearch(Engine& e, int32_t side);

    // The checks of the pattern search, which owns its root: the side to move's own proven win
    // before the search (true when found, in the report), and after it the first of `moves`
    // (best first) that leaves the opponent no proven win: its index, or -1 when every move
    // checked leaves one or the clock stopped the checks first.
    bool BeginMove(Engine& e, int32_t side, int32_t targetMs);
    int  FirstSafeMove(Engine& e, int32_t side, const int16_t* moves, int count);

    const ThreatReport& Report() const { return report; }

    ThreatSolver solver;

private:
    // Whether the side's stone on `cell` leaves the opponent a proven win (its length in `plies`);
    // with foursDelay, a four is judged after its forced block.
    bool LeavesOpponentWin(
        Engine& e, int32_t side, int cell, int32_t deadline, int32_t* plies, bool foursDelay);

    // The clock at `tenths` tenths of the checks' time before the search.
    int32_t Until(int32_t tenths) const { return start + budgetMs * tenths / 10; }

    ThreatReport report;
    int32_t      start      = 0;
    int32_t      budgetMs   = 0;
    bool         restricted = false;
    int16_t      kept[CELL_NB + 1];  // [0] count
};

}  // namespace pentad
