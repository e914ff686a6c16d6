#pragma once
// The engine's tuning values, installed once per run at start-up.

#include "board/engine.h"

namespace pentad {

// Sets BudgetBase and RootCandidateCap, applies the parameter set, RescoreCells, LeafNoise on.
void InstallParameters(Engine& e);

}  // namespace pentad
