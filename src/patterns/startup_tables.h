#pragma once
// Everything the engine derives at start-up: geometry, mask tables, rank maps, windows, the empty
// board and the Zobrist keys.

#include "board/engine.h"

namespace pentad {

constexpr uint16_t SCORE_SENTINEL = 32000;

void InitEngineTables(Engine& e);
void BuildStartupTables(Engine& e);
void BuildThreatRanks(Engine& e);

}  // namespace pentad
