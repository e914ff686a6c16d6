// The win check: the claimed move searched again with every defence of the defender.

#include "search/win_check.h"

#include "search/clock.h"
#include "search/node_search.h"
#include "search/transposition_table.h"

namespace pentad {

// The table keeps the low 8 bits of Iteration: the check's entries carry a tag no iteration uses
// (CHECK_TAG_OFFSET on), so that it trusts none of the narrow search's and no iteration trusts its.

bool CheckWin(Engine& e, int32_t side, CellIndex move) {
    const int32_t iteration = e.Iteration;
    e.Iteration             = iteration + CHECK_TAG_OFFSET;
    e.ProofDefender         = 3 - side;
    e.ExtensionDepth        = 0;
    e.KillerMoves[1][0] = e.KillerMoves[1][1] = -1;
    // The claimed line is tried first at every ply it reaches.
    e.FollowsPreviousLine[1] = e.PreviousLine[0] > 0;

    int16_t       line[LINE_LENGTH] = {0, move};
    uint16_t      counters[3]       = {0, 0, 0};
    uint16_t      wide[3]           = {0, 0, 0};
    uint8_t       fourReport        = 0;
    const int32_t score = -SearchNode(e, move, 3 - side, 1, LOSS_SCORE, WIN_SCORE, e.SearchBudget,
        line, counters, &fourReport, wide);

    // The analyses of the check leave their win flag behind; the next iteration's root must not
    // take it for its own.
    e.WinFlag       = 0;
    e.ProofDefender = 0;
    e.Iteration     = iteration;
    e.WinCheckScore = score;
    e.WinCheck      = RunClock(e) >= e.Deadline ? WIN_UNCHECKED
                    : score >= WIN_CLAIM_SCORE  ? WIN_CHECKED
                                                : WIN_REFUTED;
    return e.WinCheck == WIN_CHECKED;
}

}  // namespace pentad
