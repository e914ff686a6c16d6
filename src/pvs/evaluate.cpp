// The static value of a position.

#include "pvs/evaluate.h"

#include <algorithm>

namespace pentad {

// Tests run from the strongest level down, so the first non-zero count decides; weaker threats
// beside it add nothing.
ThreatLevel StrongestThreat(const PatternBoard& board, Colour c) {
    if (board.ThreatCount(c, T_F4) + board.ThreatCount(c, T_F5) > 0)
        return LEVEL_F4;
    if (board.ThreatCount(c, T_B4_F3) > 0)
        return LEVEL_B4_F3;
    if (board.ThreatCount(c, T_DOUBLE_F3) > 0)
        return LEVEL_DOUBLE_F3;
    if (board.ThreatCount(c, T_F3) + board.ThreatCount(c, T_F3_PLUS) > 0)
        return LEVEL_F3;
    if (board.ThreatCount(c, T_B4) + board.ThreatCount(c, T_B4_PLUS) > 0)
        return LEVEL_B4;
    return LEVEL_NONE;
}

int32_t Evaluate(const PatternBoard& board) {
    const Colour       us = board.ToMove(), them = Opponent(us);
    const EvalWeights& w     = board.Weights();
    // Both sums are kept up to date by Put and Take, so no cells are walked here. The mix depends
    // on who moves: hand-set, LEVEL_F3 against LEVEL_B4 gives 100 - 10 = 90, the reverse 40 - 40 =
    // 0.
    const int32_t      value = board.OwnValueSum(us) - board.OtherValueSum(them)
                        + w.threatMix[StrongestThreat(board, us)][StrongestThreat(board, them)];
    return std::clamp(value, -EVAL_LIMIT, EVAL_LIMIT);
}

}  // namespace pentad
