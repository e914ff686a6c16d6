// Putting and taking off stones: the one neighbour update behind all eight update operations,
// the window counts and the position key.

#include "board/stones.h"

#include <cassert>

#include "board/geometry.h"

namespace pentad {

namespace {

// Weight of the digit under which the neighbour k steps backward (BackWeight) or forward
// (ForwardWeight) of a cell sees that cell: +k is digit 4 - k, -k is digit 3 + k.
constexpr int BackWeight[5] = {0, DigitWeight[3], DigitWeight[2], DigitWeight[1], DigitWeight[0]};
constexpr int ForwardWeight[5] = {
    0, DigitWeight[4], DigitWeight[5], DigitWeight[6], DigitWeight[7]};

// Adds a digit change to one neighbour's two codes of direction d. Occupied neighbours keep
// their codes frozen at the moment their stone was put: for them the change is 0 and every value
// is written back as it was. No branch: whether a neighbour is occupied is hard to predict. Their
// valid flags are cleared all the same: a profile recomputed from frozen codes is the same one.
template<bool Full>
inline void UpdateNeighbour(Engine& e, int n, int d, int blackAdd, int whiteAdd) {
    const int empty        = -int(e.Board[n] == EMPTY);  // all ones for an empty neighbour
    const int oldBlack     = e.LineCodeBlack[n][d];
    const int oldWhite     = e.LineCodeWhite[n][d];
    const int newBlack     = oldBlack + (blackAdd & empty);
    const int newWhite     = oldWhite + (whiteAdd & empty);
    e.LineCodeBlack[n][d]  = uint16_t(newBlack);
    e.LineCodeWhite[n][d]  = uint16_t(newWhite);
    e.BlackProfileValid[n] = 0;
    e.WhiteProfileValid[n] = 0;
    if constexpr (Full) {
        const int deltaBlack = e.ClassScoreBlack[newBlack] - e.ClassScoreBlack[oldBlack];
        const int deltaWhite = e.ClassScoreWhite[newWhite] - e.ClassScoreWhite[oldWhite];
        // Deliberate 16-bit wrap: scores are kept modulo 2^16 by deltas.
        e.CellScoreBlack[n] = uint16_t(e.CellScoreBlack[n] + deltaWhite + 2 * deltaBlack);
        e.CellScoreWhite[n] = uint16_t(e.CellScoreWhite[n] + deltaBlack + 2 * deltaWhite);
    }
}

// Sign +1 puts, -1 takes off a stone of colour Us on cell c, as seen by the neighbours within
// four steps. The spans bound every walk, so no coordinate is ever tested.
template<Colour Us, int Sign, bool Full>
void UpdateNeighbours(Engine& e, int c) {
    // A stone is digit value 1 in its own colour's view and 2 in the other's.
    constexpr int   blackMultiple = Sign * (Us == BLACK ? 1 : 2);
    constexpr int   whiteMultiple = Sign * (Us == WHITE ? 1 : 2);
    const uint16_t* backSpan      = e.BackwardSpan[c];
    const uint16_t* forwardSpan   = e.ForwardSpan[c];
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int step = e.DirectionStep[d];
        for (int k = 1, n = c - step; k <= backSpan[d]; ++k, n -= step)
            UpdateNeighbour<Full>(
                e, n, d, blackMultiple * BackWeight[k], whiteMultiple * BackWeight[k]);
    }
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int step = e.DirectionStep[d];
        for (int k = 1, n = c + step; k <= forwardSpan[d]; ++k, n += step)
            UpdateNeighbour<Full>(
                e, n, d, blackMultiple * ForwardWeight[k], whiteMultiple * ForwardWeight[k]);
    }
}

// The stone counts of the windows through c and the two only-windows totals. The colour's first
// stone in a window takes the window from the other colour (mixed now) or makes it the colour's
// own; taking the last one off does the reverse. Counted without branches: in open positions
// they went either way and were often mispredicted.
template<Colour Us, int Sign>
void UpdateWindows(Engine& e, int c) {
    constexpr int  own = Us - 1, other = 2 - Us;  // WindowStones holds Black, then White
    int32_t        changed = 0, changedMixed = 0;
    const int32_t* windows = e.CellWindows[c];
    for (int i = 0, count = e.CellWindowCount[c]; i < count; ++i) {
        int32_t*      stones = e.WindowStones[windows[i]];
        const int32_t before = stones[own];
        stones[own]          = before + Sign;
        const int32_t change = Sign > 0 ? before == 0 : before == 1;
        changed += change;
        changedMixed += change & (stones[other] > 0);
    }
    // A window the colour enters or leaves is its own alone unless the other colour holds it too,
    // and then it is (or was) the other colour's alone.
    OnlyWindows<Us>(e) += Sign * (changed - changedMixed);
    OnlyWindows<Opponent(Us)>(e) -= Sign * changedMixed;
}

template<Colour Us, int Sign>
void UpdateStone(Engine& e, int c) {
    UpdateNeighbours<Us, Sign, true>(e, c);
    UpdateWindows<Us, Sign>(e, c);
}

template<Colour Us>
void PutStone(Engine& e, int c) {
    UpdateStone<Us, +1>(e, c);
    e.PositionKey ^= e.ZobristKeys[Us * CELL_NB + c];
    e.Board[c]           = Us;
    e.SavedScoreBlack[c] = e.CellScoreBlack[c];
    e.CellScoreBlack[c]  = 0;
    e.SavedScoreWhite[c] = e.CellScoreWhite[c];
    e.CellScoreWhite[c]  = 0;
}

template<Colour Us>
void TakeStone(Engine& e, int c) {
    UpdateStone<Us, -1>(e, c);
    e.PositionKey ^= e.ZobristKeys[Us * CELL_NB + c];
    e.CellScoreBlack[c] = e.SavedScoreBlack[c];
    e.CellScoreWhite[c] = e.SavedScoreWhite[c];
    e.Board[c]          = EMPTY;
}

}  // namespace

void PlaceStone(Engine& e, CellIndex cell, int32_t colour) {
    // Callers put only on empty cells and take off only where a stone stands.
    assert(cell >= 0 && cell < CELL_NB && (colour == EMPTY) == (e.Board[cell] != EMPTY));
    if (colour == BLACK)
        PutStone<BLACK>(e, cell);
    else if (colour != EMPTY)
        PutStone<WHITE>(e, cell);
    else if (e.Board[cell] == BLACK)
        TakeStone<BLACK>(e, cell);
    else
        TakeStone<WHITE>(e, cell);
}

void RemoveStone(Engine& e, CellIndex cell) { PlaceStone(e, cell, EMPTY); }

void AddStoneBlack(Engine& e, CellIndex cell) { UpdateStone<BLACK, +1>(e, cell); }

void AddStoneWhite(Engine& e, CellIndex cell) { UpdateStone<WHITE, +1>(e, cell); }

void RemoveStoneBlack(Engine& e, CellIndex cell) { UpdateStone<BLACK, -1>(e, cell); }

void RemoveStoneWhite(Engine& e, CellIndex cell) { UpdateStone<WHITE, -1>(e, cell); }

template<Colour C>
void AddTrial(Engine& e, CellIndex cell) {
    UpdateNeighbours<C, +1, false>(e, cell);
}

template<Colour C>
void RemoveTrial(Engine& e, CellIndex cell) {
    UpdateNeighbours<C, -1, false>(e, cell);
}

template void AddTrial<BLACK>(Engine&, CellIndex);
template void AddTrial<WHITE>(Engine&, CellIndex);
template void RemoveTrial<BLACK>(Engine&, CellIndex);
template void RemoveTrial<WHITE>(Engine&, CellIndex);

void AddTrialBlack(Engine& e, CellIndex cell) { AddTrial<BLACK>(e, cell); }

void AddTrialWhite(Engine& e, CellIndex cell) { AddTrial<WHITE>(e, cell); }

void RemoveTrialBlack(Engine& e, CellIndex cell) { RemoveTrial<BLACK>(e, cell); }

void RemoveTrialWhite(Engine& e, CellIndex cell) { RemoveTrial<WHITE>(e, cell); }

}  // namespace pentad
