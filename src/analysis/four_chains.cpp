// Four-chain detectors: a four, its forced block, and a follow-up that wins, tried with trial
// stones. The same steps serve the own search (attacker Us) and the defence (attacker Them).

#include "analysis/four_chains.h"

#include <cassert>

#include "analysis/defence_detectors.h"
#include "analysis/detector_masks.h"
#include "analysis/threat_lists.h"
#include "board/stones.h"

namespace pentad {

namespace {

constexpr int NONE = -1;

// A trial stone of colour C, put on construction and taken off on destruction. Declared one
// after another in a block, C++ destroys them in reverse order: strictly nested by construction.
template<Colour C>
class TrialStone {
public:
    TrialStone(Engine& e, int cell) : e_(e), cell_(CellIndex(cell)) {
        assert(e.Board[cell] == EMPTY);
        AddTrial<C>(e_, cell_);
        e_.Board[cell_] = C;
    }

    ~TrialStone() {
        RemoveTrial<C>(e_, cell_);
        e_.Board[cell_] = EMPTY;
    }

    TrialStone(const TrialStone&)            = delete;
    TrialStone& operator=(const TrialStone&) = delete;

private:
    Engine&   e_;
    CellIndex cell_;
};

// The three moves of a chain by attacker S: its four, the other side's forced block, and the
// follow-up whose four completes on `line`.
struct Chain {
    int four;
    int block;
    int followUp;
    int line;
};

// Side S's strongest class of a cell on a line other than `line`.
template<Colour S>
int ClassBesides(Engine& e, int cell, int line) {
    const Profile profile = ProfileOf<S>(e, cell);
    return profile.Direction[0] == line ? profile.Class[1] : profile.Class[0];
}

// Where attacker S's four at `four` must be blocked; false when that block gives the other side
// a four of its own (then the chain is not forcing).
template<Colour S>
bool FindForcedBlock(Engine& e, int four, int d0, Chain& chain) {
    constexpr Colour Them = Opponent(S);
    chain.four            = four;
    chain.block           = FirstRaiseCell<S>(e, four, d0);
    return Level(ProfileOf<Them>(e, chain.block).Class[0]) > 2;
}

// The plan of a four chain for attacker S at cell a, before any stone: the block and the
// follow-up that makes a four and keeps a three. False when a has none.
template<Colour S>
bool PlanFourChain(Engine& e, int a, Chain& chain) {
    const Profile profile = ProfileOf<S>(e, a);
    const int     d0 = profile.Direction[0], d1 = profile.Direction[1];
    if (!FindForcedBlock<S>(e, a, d0, chain))
        return false;

    // Same line: the four leaves a three on its own line; the last qualifying cell wins.
    chain.followUp = NONE;
    if (profile.Class[0] == 24) {
        const int mask = SecondFourMask<S>(e, a, d0);
        for (int k = 1; k <= e.BitCount[mask]; ++k) {
            const int b = MarkedCell(e, a, mask, d0, k);
            if (Level(ClassBesides<S>(e, b, d0)) <= 3) {
                chain.followUp = b;
                chain.line     = d0;
            }
        }
        if (chain.followUp != NONE)
            return true;
        // No same-line cell qualifies: the second line is tried as for any other four.
    }

    // Second line: the first raise cell of a's second line that also has a three elsewhere.
    if (Level(profile.Class[1]) > 4)
        return false;
    const int mask = RaiseMask<S>(e, a, d1);
    for (int k = 1; k <= e.BitCount[mask]; ++k) {
        const int b = MarkedCell(e, a, mask, d1, k);
        if (Level(ClassBesides<S>(e, b, d1)) <= 3) {
            chain.followUp = b;
            chain.line     = d1;
            return true;
        }
    }
    return false;
}

// With the four and its block on the board: whether the follow-up still wins. On
// return `block` is where the other side would have to block the follow-up's four.
template<Colour S>
bool FourChainWins(Engine& e, const Chain& chain, int& block) {
    constexpr Colour Them     = Opponent(S);
    const Profile    atFollow = ProfileOf<S>(e, chain.followUp);
    block                     = NONE;
    if (Level(atFollow.Class[1]) > 3)
        return false;  // the block took the follow-up's three

    block                 = FirstRaiseCell<S>(e, chain.followUp, chain.line);
    const Profile atBlock = ProfileOf<Them>(e, block);
    const int     level   = Level(atBlock.Class[0]);
    if (level > 2)
        return true;
    if (level < 2)
        return false;
    // The block makes a four: still a win when blocking that four is where the attacker makes
    // its open four next.
    const int next = FirstRaiseCell<S>(e, chain.followUp, atFollow.Direction[1]);
    return next == FirstRaiseCell<Them>(e, block, atBlock.Direction[0]);
}

// The plan of a four-three chain for attacker S at cell a, before any stone: the block and a
// raise cell of a's second line that already makes a four on another line.
template<Colour S>
bool PlanFourThreeChain(Engine& e, int a, Chain& chain) {
    const Profile profile = ProfileOf<S>(e, a);
    const int     d1      = profile.Direction[1];
    if (!FindForcedBlock<S>(e, a, profile.Direction[0], chain))
        return false;
    if (Level(profile.Class[1]) > 5)
        return false;

    const int mask = RaiseMask<S>(e, a, d1);
    for (int k = 1; k <= e.BitCount[mask]; ++k) {
        const int     b  = MarkedCell(e, a, mask, d1, k);
        const Profile pb = ProfileOf<S>(e, b);
        if (Level(pb.Class[0]) <= 2 && pb.Direction[0] != d1) {
            chain.followUp = b;
            chain.line     = pb.Direction[0];
            return true;
        }
    }
    return false;
}

// With the four and its block on the board: the block cell of the follow-up's four.
template<Colour S>
int FollowUpBlock(Engine& e, const Chain& chain) {
    return FirstRaiseCell<S>(e, chain.followUp, chain.line);
}

void WriteChain(Engine& e, const Chain& chain) {
    int16_t* candidates = e.Request.Candidates;
    candidates[0]       = 3;
    candidates[1]       = int16_t(chain.four);
    candidates[2]       = int16_t(chain.block);
    candidates[3]       = int16_t(chain.followUp);
}

// The cells that stop side S's line through a cell: its raise cells or its block cells.
template<Colour S>
void AppendLineStops(Engine& e, DefenceSet& set, int cell, int dir, bool raise) {
    const int mask = raise ? RaiseMask<S>(e, cell, dir) : BlockMask<S>(e, cell, dir);
    AppendMarkedCells(e, set, cell, mask, dir);
}

}  // namespace

template<Colour Us>
bool FindFourChain(Engine& e) {
    constexpr Colour Them  = Opponent(Us);
    const int16_t*   cells = e.ThreatLists[OWN_FOUR_CHAIN];
    for (int i = 1; i <= cells[0]; ++i) {
        Chain chain{};
        if (!PlanFourChain<Us>(e, cells[i], chain))
            continue;
        bool wins;
        {
            TrialStone<Us>   four(e, chain.four);
            TrialStone<Them> block(e, chain.block);
            int              followUpBlock;
            wins = FourChainWins<Us>(e, chain, followUpBlock);
        }  // taken off: the block, then the four
        if (wins) {
            WriteChain(e, chain);
            return true;
        }
        // A failure after the same-line choice does not try the second line.
    }
    return false;
}

template<Colour Us>
bool FindFourThreeChain(Engine& e) {
    constexpr Colour Them  = Opponent(Us);
    const int16_t*   cells = e.ThreatLists[OWN_FOUR_THREE_CHAIN];
    for (int i = 1; i <= cells[0]; ++i) {
        Chain chain{};
        if (!PlanFourThreeChain<Us>(e, cells[i], chain))
            continue;
        bool wins;
        {
            TrialStone<Us>   four(e, chain.four);
            TrialStone<Them> block(e, chain.block);
            const int        followUpBlock = FollowUpBlock<Us>(e, chain);
            wins                           = Level(ProfileOf<Them>(e, followUpBlock).Class[0]) > 2;
        }
        if (wins) {
            WriteChain(e, chain);
            return true;
        }
    }
    return false;
}

template<Colour Us>
bool DefendFourChain(Engine& e, int cell, DefenceSet& set) {
    constexpr Colour Them = Opponent(Us);
    set.cells[0]          = 0;

    Chain chain{};
    if (!PlanFourChain<Them>(e, cell, chain))
        return false;
    bool confirmed;
    {
        TrialStone<Them> four(e, chain.four);
        TrialStone<Us>   block(e, chain.block);
        int              followUpBlock;
        confirmed = FourChainWins<Them>(e, chain, followUpBlock);
        if (confirmed) {
            // Block the follow-up's four, or prepare that block; stop the follow-up's lines.
            AppendToSet(set, followUpBlock);
            AppendExtensionCells<Us>(e, followUpBlock, set);
            const Profile atFollow = ProfileOf<Them>(e, chain.followUp);
            if (Level(atFollow.Class[2]) > 3) {
                // Up to an open three the raise cells stop a line, weaker lines need the blocks.
                AppendLineStops<Them>(
                    e, set, chain.followUp, atFollow.Direction[0], atFollow.Class[0] <= 34);
                AppendLineStops<Them>(
                    e, set, chain.followUp, atFollow.Direction[1], atFollow.Class[1] <= 34);
            }
            AppendToSet(set, chain.followUp);
        }
    }  // taken off: the block, then the four
    if (!confirmed)
        return false;
    // Or take the four's cell, block in advance, or prepare that block.
    AppendToSet(set, chain.four);
    AppendToSet(set, chain.block);
    AppendExtensionCells<Us>(e, chain.block, set);
    return true;
}

template<Colour Us>
bool DefendFourThreeChain(Engine& e, int cell, DefenceSet& set) {
    constexpr Colour Them = Opponent(Us);
    set.cells[0]          = 0;

    Chain chain{};
    if (!PlanFourThreeChain<Them>(e, cell, chain))
        return false;
    bool confirmed;
    {
        TrialStone<Them> four(e, chain.four);
        TrialStone<Us>   block(e, chain.block);
        const int        followUpBlock = FollowUpBlock<Them>(e, chain);
        confirmed                      = Level(ProfileOf<Us>(e, followUpBlock).Class[0]) > 2;
        if (confirmed) {
            AppendExtensionCells<Us>(e, followUpBlock, set);
            AppendToSet(set, followUpBlock);
            const Profile atFollow = ProfileOf<Them>(e, chain.followUp);
            if (Level(atFollow.Class[2]) > 3)
                AppendLineStops<Them>(
                    e, set, chain.followUp, atFollow.Direction[1], atFollow.Class[1] == 34);
            AppendToSet(set, chain.followUp);
        }
    }
    if (!confirmed)
        return false;
    AppendToSet(set, chain.four);
    AppendToSet(set, chain.block);
    AppendExtensionCells<Us>(e, chain.block, set);
    return true;
}

template bool FindFourChain<BLACK>(Engine&);
template bool FindFourChain<WHITE>(Engine&);
template bool FindFourThreeChain<BLACK>(Engine&);
template bool FindFourThreeChain<WHITE>(Engine&);
template bool DefendFourChain<BLACK>(Engine&, int, DefenceSet&);
template bool DefendFourChain<WHITE>(Engine&, int, DefenceSet&);
template bool DefendFourThreeChain<BLACK>(Engine&, int, DefenceSet&);
template bool DefendFourThreeChain<WHITE>(Engine&, int, DefenceSet&);

}  // namespace pentad
