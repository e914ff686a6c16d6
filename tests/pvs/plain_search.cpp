// The plain search of the tests.

#include "pvs/plain_search.h"

#include <vector>

namespace pentad {

// Recursive search in which one attack that beats every reply proves the win; each Put is paired
// with a Take, so the board comes back as given.
bool AttackerWins(PatternBoard& board, int plies) {
    const Colour attacker = board.ToMove(), defender = Opponent(attacker);
    if (board.ThreatCount(attacker, T_F5) > 0)
        return true;
    // With plies 3, the call after attack and reply gets 1 and can succeed only through the check
    // above.
    if (plies < 3)
        return false;
    std::vector<int> attacks;
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (board.IsEmpty(cell) && board.Threat(attacker, cell) >= T_F3)
            attacks.push_back(cell);
    for (int a : attacks) {
        board.Put(a);
        bool held = board.ThreatCount(defender, T_F5) > 0;  // the defender makes five first
        for (int d = 0; d < CELL_NB && !held; ++d) {
            if (!board.IsEmpty(d))
                continue;
            board.Put(d);
            held = !AttackerWins(board, plies - 2);
            board.Take();
        }
        board.Take();
        if (!held)
            return true;
    }
    // No forced win through threats within these plies, which doesn't mean the attacker loses.
    return false;
}

}  // namespace pentad
