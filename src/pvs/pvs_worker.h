#pragma once
// One thread of the pattern search: a principal-variation alpha-beta search over every candidate
// in good order, with the exact move lists under threats, pruning that widens with depth and a
// search of fours as its quiescence, on a board of its own and a table shared with the others.

#include <atomic>
#include <cstdint>

#include "pvs/node_moves.h"
#include "pvs/pattern_board.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad {

constexpr int PVS_PLY_NB    = 128;  // plies from the root a line may reach, fours included
constexpr int PVS_DEPTH_MAX = 96;   // the deepest iteration
// Scores at or beyond this are proven results: a win at ply p scores WIN_SCORE - p.
constexpr int32_t PROOF_BOUND = WIN_SCORE - 2 * PVS_PLY_NB;
// What a node reports that looked lost but left moves unsearched: worse than any static value,
// and no proof.
constexpr int32_t UNPROVEN_LOSS = -20000;

constexpr bool IsProven(int32_t score) { return score >= PROOF_BOUND || score <= -PROOF_BOUND; }

// Each decided by a match of the pattern search with and without it (300 ms a move, 10 s a game,
// 100 openings with both colours; docs/pattern-search.md has them all).
struct PvsFeatures {
    // Late-move reductions: without them 99 / 200, -3 (-42 .. +35). Kept, for the longer
    // controls where the depth they save counts.
    bool reductions = true;
    // Move-count pruning, its limit growing with depth: without it 77 / 200, -81 (-127 .. -38).
    bool moveCountCut = true;
    // A node whose static value is far above beta returns it: without it 96 / 200, -14 (-62 ..
    // +34).
    bool futility = true;
    // Far below alpha near the leaves the quiescence decides: without it 102 / 200, +7 (-32 ..
    // +46). Kept, as its cost is small and the match undecided.
    bool razoring = true;
    // The forced reply to a four costs no depth: without it 95 / 200, -17 (-52 .. +17).
    bool fourExtension = true;
    // The replies to an open three (or a four-three) cost no depth when they are few: with it
    // 84 / 200, -56 (-94 .. -20). Off.
    bool threeExtension = false;
    // The quiescence tries every four of the mover, not only those near its last stone: with it
    // 85 / 200, -53 (-87 .. -19). Off.
    bool foursAnywhere = false;
    // The static value averaged over this ply and the last: with it 102 / 200, +7 (-25 .. +39).
    // Off until a match decides.
    bool averageEval = false;
    // The table's move searched a ply deeper when every other move falls well short of it (then
    // from depth 8; the depth it starts at now has its own matches): with it 107 / 200, +24 (-16
    // .. +65) at 1 s a move, 30 s a game, then on 300 other openings 368 / 600, +80 (+58 .. +103).
    // Against Rapfi (60 openings, both colours) the pattern search scored 20 / 120 with it and 10 /
    // 120 without it at a quarter of Rapfi's time (1 s / 30 s), and 4 / 120 against 3 / 120 at 500
    // ms a move.
    bool singularExtension = true;
    // Open threes (made or blocked) are reduced and counted like quiet moves; only fours and
    // blocks of double threats stay exempt: with it 100 / 200, +0 (-41 .. +41), at 300 ms a move
    // with the fitted tables of round 3 on both sides. Off.
    bool reduceThrees = false;
    // The quiescence returns the static value at once when it already reaches beta: a win by
    // fours could only raise it. A quarter fewer nodes to depth 10 on the bench of real games;
    // against the same search without it 343 / 600, +50 (+27 .. +74), at 300 ms a move; against
    // the budgeted search at 1 s / 30 s, openings 1 to 300, 292 / 600 where without it 267 / 600;
    // against Rapfi at a sixteenth of the time there, 343 / 600 where without it 316 / 600 (by
    // opening pair +27 games, -2 .. +56: the self-play match decides it).
    bool standPat = true;
};

// Sets a feature by its name ("reductions", "move-count", "futility", "razoring",
// "four-extension", "three-extension"); false for an unknown name.
bool SetPvsFeature(PvsFeatures& features, const char* name, bool on);

struct RootMove {
    int16_t cell;
    int32_t score;      // of the last iteration that searched it to its end
    int32_t lastScore;  // of the iteration before, for ordering
};

class PvsWorker {
public:
    // A new move's search from `root`, the side to move's turn; the stop flag ends it at once.
    // With `tagIterations`, each entry it stores carries its iteration, and an entry of the same
    // position from a later iteration (a helper's, ahead) is kept; without, entries carry no tag,
    // for a table that keeps earlier moves' entries.
    void Start(const PatternBoard& root,
        TranspositionTable*        table,
        const std::atomic<bool>*   stop,
        const PvsFeatures&         features,
        bool                       tagIterations = true);

    // The root's own move list (decided moves and the root moves).
    const MoveList& RootList() const { return rootList; }

    // One iteration at `depth` within (alpha, beta); the root moves come out ordered by score,
    // best first. The score is meaningless when the stop flag was raised meanwhile.
    int32_t SearchDepth(int depth, int32_t alpha, int32_t beta);

    const int16_t* Line() const { return pv[0]; }  // [0] length, then the moves

    int RootMoveCount() const { return rootCount; }

    const RootMove& RootMoveAt(int i) const { return rootMoves[i]; }

    uint64_t Nodes() const { return nodes.load(std::memory_order_relaxed); }

    // The main thread reads the clock every so many nodes and raises the flag at the deadline.
    Clock*             clock    = nullptr;
    int32_t            deadline = 0;
    std::atomic<bool>* raise    = nullptr;  // the flag the main thread raises; null on helpers

private:
    int32_t Search(int ply, int depth, int32_t alpha, int32_t beta, bool cutNode);
    int32_t Quiesce(int ply, int32_t alpha, int32_t beta);
    int32_t StaticValue(int ply);
    // The ply at which the side to move makes five by fours near its stone `last`; 0 if none.
    // `last` -1: every four of the mover.
    int  WinByFours(int ply, int last, int foursLeft);
    int  TryFour(int ply, int four, int foursLeft);
    void ScoreMoves(MoveList& list, int ply, int ttMove);
    int  PickNext(MoveList& list, int from);
    void RecordCutoff(int ply, int depth, int cell, const MoveList& list, int searched);
    bool Stopped();

    int StoreDepth(int depth) const { return depth + 1; }  // 0 marks an empty entry

    PatternBoard             board;
    TranspositionTable*      table = nullptr;
    const std::atomic<bool>* stop  = nullptr;
    PvsFeatures              features;
    int                      iteration     = 0;
    bool                     tagIterations = true;
    std::atomic<uint64_t>    nodes{0};
    uint32_t                 clockCountdown = 0;

    MoveList rootList;
    RootMove rootMoves[CELL_NB];
    int      rootCount = 0;
    MoveList lists[PVS_PLY_NB];
    int16_t  pv[PVS_PLY_NB + 1][PVS_PLY_NB + 1];
    int16_t  killers[PVS_PLY_NB][2];
    int32_t  staticEval[PVS_PLY_NB + 1];  // of each ply's node, its own mover's view
    int32_t  history[2][CELL_NB];
    int16_t  counterMove[2][CELL_NB];
    int16_t  excludedMove[PVS_PLY_NB + 1];  // the move a singular search leaves out, or -1
};

}  // namespace pentad
