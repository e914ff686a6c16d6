#pragma once
// The pattern search of one move: iterative deepening with aspiration windows on one or more
// threads sharing the transposition table, within a target time and a hard limit.

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "pvs/pvs_worker.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad {

struct PatternLimits {
    // On the clock given to Search: iterations start while the target allows, the hard limit
    // stops the search wherever it is.
    int32_t targetMs = std::numeric_limits<int32_t>::max();
    int32_t hardMs   = std::numeric_limits<int32_t>::max();
    int     maxDepth = PVS_DEPTH_MAX;
    // The main thread's nodes after which no further iteration starts; 0: no such limit.
    uint64_t maxNodes = 0;
};

// One completed iteration, or the result of the whole search.
struct PatternReport {
    int      depth      = 0;
    int32_t  score      = 0;
    bool     scoreKnown = false;  // false when no iteration ended, or the move was decided alone
    uint64_t nodes      = 0;      // all threads'
    int32_t  elapsedMs  = 0;      // since the search began
    int16_t  line[PVS_PLY_NB + 1] = {0};  // [0] length, then the moves from the root
};

enum class PatternDecision : uint8_t {
    SEARCHED,    // by the iterations
    WIN_NOW,     // five
    WIN_IN_3,    // an open four or two fours
    ONLY_MOVE,   // the block of the opponent's four
    LOST,        // no move stops the opponent
    THREAT_WIN,  // a win the threat solver proved before the search
};

// How a decided move is told: "five", "open four", "only move", "lost".
const char* DescribeDecision(PatternDecision decision);

struct PatternResult {
    int             move     = -1;
    PatternDecision decision = PatternDecision::SEARCHED;
    PatternReport   report;
    // The clock cut the last iteration and one of its moves beat the earlier best: played, with
    // the earlier iteration's score.
    bool fromCutIteration = false;
    // The root moves as the last completed iteration ranked them, best first.
    int16_t ranked[CELL_NB];
    int     rankedCount = 0;
};

using PatternObserver = void (*)(const PatternReport& iteration, void* context);

class PatternSearch {
public:
    // `threads` threads in all, the main one included (1 or more).
    explicit PatternSearch(int threads = 1);
    ~PatternSearch();
    PatternSearch(const PatternSearch&)            = delete;
    PatternSearch& operator=(const PatternSearch&) = delete;

    int Threads() const { return int(workers.size()); }

    // Searches the position for the side to move (at least one empty cell near a stone, or
    // an empty board). Empties the table first.
    PatternResult Search(const PatternBoard& root,
        TranspositionTable&                  table,
        Clock&                               clock,
        const PatternLimits&                 limits,
        PatternObserver                      observer = nullptr,
        void*                                context  = nullptr);

    PvsFeatures features;
    // The table keeps what the last search stored when the new root follows from the last one
    // (the same board with more stones): the replies it searched are known at once. Otherwise,
    // and always when false, the table is emptied.
    bool keepTable = false;

private:
    bool FollowsLastRoot(const PatternBoard& root) const;

    std::vector<std::unique_ptr<PvsWorker>> workers;  // [0] the main thread's
    uint8_t lastRoot[CELL_NB] = {};                   // the stones of the last search's root
    int     lastRootSize      = 0;                    // 0: none yet
    int     lastRootStones    = 0;
};

}  // namespace pentad
