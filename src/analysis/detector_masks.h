#pragma once
// Mask look-ups shared by the threat detectors: the masks of a cell's line for one side, and the
// cells they mark.

#include "board/engine.h"
#include "patterns/cell_summary.h"

namespace pentad {

// Masks of side S for a cell's line in one direction, read with S's own line code.
template<Colour S>
inline int RaiseMask(Engine& e, int cell, int dir) {
    return RaiseSquares<S>(e)[LineCodes<S>(e)[cell][dir]];
}

template<Colour S>
inline int BlockMask(Engine& e, int cell, int dir) {
    return BlockSquares<S>(e)[LineCodes<S>(e)[cell][dir]];
}

template<Colour S>
inline int SecondFourMask(Engine& e, int cell, int dir) {
    return SecondFour<S>(e)[LineCodes<S>(e)[cell][dir]];
}

// The k-th marked neighbour of a mask around a cell (k from 1). Row 1 of an empty mask is 0,
// which deliberately yields the cell itself.
inline int MarkedCell(const Engine& e, int cell, int mask, int dir, int k) {
    return cell + e.MaskOffsets[k][mask][dir];
}

// Where side S raises its line through the cell in this direction first (for a four: where the
// five completes, so where the other side must block).
template<Colour S>
inline int FirstRaiseCell(Engine& e, int cell, int dir) {
    return MarkedCell(e, cell, RaiseMask<S>(e, cell, dir), dir, 1);
}

// The profile of side S at a cell, made current first. Returned by value: a later trial stone
// may recompute the cached copy.
template<Colour S>
inline Profile ProfileOf(Engine& e, int cell) {
    return CurrentProfile<S>(e, cell);
}

}  // namespace pentad
