#pragma once
// The pattern search's own lean board: stones, line codes in both colours' views, and for every
// empty cell and colour its line patterns, cell code and threat class, with per colour the cells
// of each threat class and the evaluation's sums over the empty cells. Everything is kept exact
// as stones are put and taken, touching only the cells whose line codes changed.

#include <cstdint>

#include "board/types.h"
#include "patterns/cell_codes.h"
#include "pvs/cell_set.h"
#include "pvs/eval_weights.h"

namespace pentad {

// Colour c's entry of a per-colour array.
constexpr int Side(Colour c) { return c - 1; }

class PatternBoard {
public:
    // An empty board of `boardSize` (MIN_BOARD_SIZE to BOARD_SIZE), valued by `weights`.
    void Reset(int boardSize, const EvalWeights& weights = ActiveWeights());

    // Puts a stone of the side to move on an empty cell on the board; the other side moves next.
    void Put(int cell);
    // Takes off the stone put last.
    void Take();

    // Set-up of a position whose stones do not alternate: the side that puts the next stone.
    void SetToMove(Colour c) { toMove = c; }

    int Size() const { return size; }

    int StoneCount() const { return stoneCount; }

    Colour ToMove() const { return toMove; }

    // The stone put `back` moves ago (0 the last one); -1 before the first.
    int LastMove(int back = 0) const {
        return stoneCount > back ? moves[stoneCount - 1 - back] : -1;
    }

    uint64_t Key() const { return key; }

    // The key of the position after the side to move puts a stone on `cell`.
    uint64_t KeyAfter(int cell) const;

    bool IsEmpty(int cell) const { return stone[cell] == EMPTY; }

    int StoneAt(int cell) const { return stone[cell]; }

    int Pattern(Colour c, int cell, int d) const { return pattern[Side(c)][cell][d]; }

    int Code(Colour c, int cell) const { return code[Side(c)][cell]; }

    int Threat(Colour c, int cell) const { return threat[Side(c)][cell]; }

    uint16_t LineCodeOf(Colour c, int cell, int d) const { return lineCode[Side(c)][cell][d]; }

    const CellSet& ThreatCells(Colour c, int cls) const { return threatCells[Side(c)][cls]; }

    // Of every class but T_NONE, whose cells are not kept.
    int ThreatCount(Colour c, int cls) const { return threatCount[Side(c)][cls]; }

    // Empty cells near the stones: a square of three around each stone and four along its lines.
    const CellSet& Candidates() const { return candidates; }

    // Colour c's sums over the empty cells of the weights' `own` and `other` values.
    int32_t OwnValueSum(Colour c) const { return ownSum[Side(c)]; }

    int32_t OtherValueSum(Colour c) const { return otherSum[Side(c)]; }

    const EvalWeights& Weights() const { return *weights; }

    int ForwardSpan(int cell, int d) const { return forwardSpan[cell][d]; }

    int BackwardSpan(int cell, int d) const { return backwardSpan[cell][d]; }

    // Recomputes everything from the stones and compares (debug checks and tests); true when
    // all of it agrees.
    bool IsConsistent() const;

    static constexpr int DIRECTION_STEP[DIRECTION_NB] = {1, 21, 20, 19};

private:
    template<bool Putting>
    void UpdateLines(int cell, Colour c);
    void Refresh(int cell);  // an empty cell's patterns, codes and classes from its line codes
    void Forget(int cell);   // takes an empty cell out of the sums and class sets
    void Count(int cell);    // puts it in
    void MoveClass(int s, int cell, int from, int to);

    int                size       = BOARD_SIZE;
    int                stoneCount = 0;
    Colour             toMove     = BLACK;
    uint64_t           key        = 0;
    const EvalWeights* weights    = nullptr;

    int16_t               moves[CELL_NB];
    uint8_t               stone[CELL_NB];
    uint8_t               forwardSpan[CELL_NB][DIRECTION_NB];
    uint8_t               backwardSpan[CELL_NB][DIRECTION_NB];
    uint16_t              lineCode[2][CELL_NB][DIRECTION_NB];
    uint8_t               pattern[2][CELL_NB][DIRECTION_NB];
    uint16_t              quad[2][CELL_NB];  // PatternQuad of the four patterns
    uint16_t              code[2][CELL_NB];
    uint8_t               threat[2][CELL_NB];
    CellSet               threatCells[2][THREAT_CLASS_NB];
    int16_t               threatCount[2][THREAT_CLASS_NB];
    int32_t               ownSum[2];
    int32_t               otherSum[2];
    CellSet               candidates;
    CellSet               empty;
    CellSet               nearBefore[CELL_NB];     // the candidates before stone k was put
    const CellSet*        masks        = nullptr;  // each cell's neighbourhood on this board
    const uint8_t*        linePatterns = nullptr;  // the tables, looked up once
    const CellCodeTables* codeTables   = nullptr;
};

// The Zobrist key of a stone; fixed, so that searches are the same on every run.
uint64_t StoneKey(Colour c, int cell);

}  // namespace pentad
