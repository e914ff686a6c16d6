// Four-three check and the detectors that answer an opponent's open four, double four and
// four-three, from the pattern tables and profiles alone.

#include "analysis/defence_detectors.h"

#include "analysis/detector_masks.h"

namespace pentad {

void AppendToSet(DefenceSet& set, int cell) {
    if (set.cells[0] >= DEFENCE_CAPACITY - 1)
        return;  // full: drop the cell
    set.cells[0]            = int16_t(set.cells[0] + 1);
    set.cells[set.cells[0]] = int16_t(cell);
}

void AppendMarkedCells(Engine& e, DefenceSet& set, int cell, int mask, int dir) {
    const int count = e.BitCount[mask] > 0 ? e.BitCount[mask] : 1;
    for (int k = 1; k <= count; ++k)
        AppendToSet(set, MarkedCell(e, cell, mask, dir, k));
}

template<Colour S>
void AppendExtensionCells(Engine& e, int x, DefenceSet& set) {
    const Profile profile = ProfileOf<S>(e, x);
    for (int k = 0; k < DIRECTION_NB; ++k) {
        if (Level(profile.Class[k]) > 4)
            continue;  // only lines of a three or better can become a four
        const int dir = profile.Direction[k];
        AppendMarkedCells(e, set, x, BlockMask<S>(e, x, dir), dir);
    }
}

template<Colour Us>
bool CheckFourThree(Engine& e, int cell) {
    constexpr Colour Them = Opponent(Us);

    // 1-2. Where the opponent must block the four, and what that block gives the opponent.
    const int     d0      = ProfileOf<Us>(e, cell).Direction[0];
    const int     block   = FirstRaiseCell<Us>(e, cell, d0);
    const Profile atBlock = ProfileOf<Them>(e, block);
    const int     level   = Level(atBlock.Class[0]);

    // 3. The block gives the opponent no four: the four-three wins.
    if (level > 2)
        return true;

    // 4. The block makes an opponent four: mark where that four would complete.
    if (level == 2) {
        const int completion        = FirstRaiseCell<Them>(e, block, atBlock.Direction[0]);
        e.CandidateMark[completion] = int16_t(e.CandidateMark[completion] + e.BlockBonus);
    }
    // 5.
    e.CandidateMark[cell] = int16_t(e.CandidateMark[cell] + 1);
    return false;
}

template<Colour Us>
void DefendOpenFour(Engine& e, int cell, DefenceSet& set) {
    constexpr Colour Them = Opponent(Us);
    set.cells[0]          = 0;

    const int d    = ProfileOf<Them>(e, cell).Direction[0];
    const int mask = BlockMask<Them>(e, cell, d);
    // Always three entries: a row the mask lacks yields the cell again.
    AppendToSet(set, cell);
    AppendToSet(set, MarkedCell(e, cell, mask, d, 1));
    AppendToSet(set, MarkedCell(e, cell, mask, d, 2));
}

template<Colour Us>
void DefendDoubleFour(Engine& e, int cell, DefenceSet& set) {
    constexpr Colour Them = Opponent(Us);
    set.cells[0]          = 0;

    const Profile profile = ProfileOf<Them>(e, cell);
    const int     d0      = profile.Direction[0];
    const int     mask    = RaiseMask<Them>(e, cell, d0);

    // The completion cells of the first four (one, or two for a double four within one line).
    AppendToSet(set, MarkedCell(e, cell, mask, d0, 1));
    if (e.BitCount[mask] >= 2)
        AppendToSet(set, MarkedCell(e, cell, mask, d0, 2));
    // The completion cell of the second four, when the second line is one.
    if (Level(profile.Class[1]) <= 2)
        AppendToSet(set, FirstRaiseCell<Them>(e, cell, profile.Direction[1]));
    AppendToSet(set, cell);
}

template<Colour Us>
bool DefendFourThree(Engine& e, int cell, DefenceSet& set) {
    constexpr Colour Them = Opponent(Us);
    set.cells[0]          = 0;

    // 1-2. The four's line and where the own side will have to block it.
    const Profile profile = ProfileOf<Them>(e, cell);
    const int     block   = FirstRaiseCell<Them>(e, cell, profile.Direction[0]);

    // 3. Blocking there gives the own side a four: the threat is not dangerous.
    if (Level(ProfileOf<Us>(e, block).Class[0]) <= 2)
        return false;

    // 4-5. Strengthen a line through the block cell in advance, or block at once.
    AppendExtensionCells<Us>(e, block, set);
    AppendToSet(set, block);

    // 6. Stop the three, unless the cell holds a second three that would survive.
    if (Level(profile.Class[2]) > 3) {
        const int d1 = profile.Direction[1];
        const int mask =
            profile.Class[1] == 34 ? RaiseMask<Them>(e, cell, d1) : BlockMask<Them>(e, cell, d1);
        AppendMarkedCells(e, set, cell, mask, d1);
    }
    // 7.
    AppendToSet(set, cell);
    return true;
}

template void AppendExtensionCells<BLACK>(Engine&, int, DefenceSet&);
template void AppendExtensionCells<WHITE>(Engine&, int, DefenceSet&);
template bool CheckFourThree<BLACK>(Engine&, int);
template bool CheckFourThree<WHITE>(Engine&, int);
template void DefendOpenFour<BLACK>(Engine&, int, DefenceSet&);
template void DefendOpenFour<WHITE>(Engine&, int, DefenceSet&);
template void DefendDoubleFour<BLACK>(Engine&, int, DefenceSet&);
template void DefendDoubleFour<WHITE>(Engine&, int, DefenceSet&);
template bool DefendFourThree<BLACK>(Engine&, int, DefenceSet&);
template bool DefendFourThree<WHITE>(Engine&, int, DefenceSet&);

}  // namespace pentad
