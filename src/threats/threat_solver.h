#pragma once
// The threat solver: a search of the attacker's fours (and, if asked, threes) with only the
// replies that stop them, which proves wins the budgeted search cannot reach. It works on the
// engine's board through trial stones and leaves the position exactly as it found it.

#include <cstdint>
#include <limits>

#include "board/engine.h"
#include "threats/threat_table.h"

namespace pentad {

enum class ThreatMode : uint8_t {
    FOURS,             // the attacker makes a four at every step
    FOURS_AND_THREES,  // or a three that threatens an open four
};

enum class ThreatStatus : uint8_t {
    WIN,      // proven: the attacker wins against every defence
    NO_WIN,   // no win within the depth, every line searched to its end
    UNKNOWN,  // the node budget or the clock stopped the search first
};

constexpr int THREAT_PLY_NB = 64;  // stones the solver puts at most, the five included

struct ThreatLimits {
    int64_t nodes    = 100'000;
    int32_t deadline = std::numeric_limits<int32_t>::max();  // on the engine's RunClock
    int32_t depth    = 12;                                   // attacking moves at most
    // Threes only in reach of the attacker's last stone or the defender's reply (fours anywhere):
    // far fewer lines to search, and every win found is still a proof.
    bool nearbyThrees = false;
};

struct ThreatResult {
    ThreatStatus status = ThreatStatus::NO_WIN;
    CellIndex    move   = -1;  // the first move of a win
    // A winning line, attacker first, alternating, ending in the five: [0] its length. A line
    // through a position proven earlier ends where the table took over.
    int16_t  line[THREAT_PLY_NB + 1] = {0};
    int32_t  plies                   = 0;  // to the five along the longest defence found
    uint64_t nodes                   = 0;
};

class ThreatSolver {
public:
    // The attacker's forced win from the position on the board, the attacker to move. With
    // FOURS_AND_THREES the depth is deepened from 1, so that short wins are found first.
    ThreatResult Solve(Engine& e, Colour attacker, ThreatMode mode, const ThreatLimits& limits);

    // Forgets the proofs of earlier positions (call when the position is no longer the same game).
    void NewSearch() { table.NewSearch(); }

    uint64_t TotalNodes() const { return totalNodes; }

private:
    static constexpr int FIVE_POINT_CAPACITY = 8;  // two already decide: more are never needed

    // What the solver keeps of each position of its line; plies[k] is the position after k stones.
    struct Ply {
        uint64_t key;
        int16_t  five[COLOUR_NB][FIVE_POINT_CAPACITY];  // the cells where a colour makes five
        uint8_t  fiveCount[COLOUR_NB];
        int8_t   box[COLOUR_NB][4];  // the colour's stones lie in columns [0]..[1], rows [2]..[3]
        int16_t  move;               // the stone put to reach the next ply
        int32_t  plies;              // of the proof from here
        int16_t  line[THREAT_PLY_NB + 1];
    };

    template<Colour A>
    int GenerateAttacks(int ply, int16_t* moves) const;
    template<Colour A>
    int Defences(int ply, int16_t* replies);
    template<Colour C>
    bool HasFour(int ply) const;
    template<Colour A>
    bool DefenderWinsByFours(int ply);
    void StartPly(Engine& e);
    template<Colour A>
    ThreatStatus Attack(int ply, int depth);
    template<Colour A>
    ThreatStatus Defend(int ply, int depth);
    template<Colour A>
    ThreatResult Run(const ThreatLimits& limits);

    // Visits the empty cells within reach of the colour's stones at ply, row by row; a visitor
    // that returns bool stops the walk by returning false.
    template<typename Visit>
    void ForEachEmptyNear(int ply, Colour colour, Visit visit) const;
    // Ply's line becomes `move` followed by the line of the next ply.
    void TakeLine(int ply, int move);
    void Put(int ply, int cell, Colour colour);
    void TakeBack(int ply);
    bool OutOfTime();

    Ply          plies[THREAT_PLY_NB + 1];
    Engine*      engine = nullptr;
    ThreatMode   mode   = ThreatMode::FOURS;
    ThreatLimits limit;
    uint64_t     nodes      = 0;
    uint64_t     totalNodes = 0;
    bool         stopped    = false;
    ThreatTable  table;
};

}  // namespace pentad
