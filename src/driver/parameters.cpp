// The engine's tuning values.

#include "driver/parameters.h"

#include "board/stones.h"

namespace pentad {

void InstallParameters(Engine& e) {
    e.BudgetBase       = 3;
    e.RootCandidateCap = 32;

    // The parameter set writes level weights 1 to 7 only; 0, 8 and 9 keep their start values.
    constexpr int32_t weights[7] = {500, 185, 165, 81, 63, 13, 2};
    for (int level = 1; level <= 7; ++level)
        e.LevelWeight[level] = weights[level - 1];
    e.BlockBonus       = 185;
    e.ThreatBonus      = 150;
    e.FourCountWeight  = 40;
    e.SpentFourPenalty = 305;
    e.DefenceMark      = 185;

    RescoreCells(e);
    e.LeafNoise = 1;
}

}  // namespace pentad
