#pragma once
// Everything the engine derives at start-up: geometry, mask tables, rank maps, windows, the empty
// board and the Zobrist keys.

#include "board/engine.h"

namespace pentad {

// Written at index 400 of CellScoreBlack, CellScoreWhite and CandidateMark: it stops scans that
// run over the cells without a bound test.
constexpr uint16_t SCORE_SENTINEL = 32000;

// The floor from which the top-four pickers start.
constexpr uint16_t MIN_PICK_SCORE = 22;

// In order: start-up tables, rank maps, cell relations, windows, empty board, key 0, Zobrist keys.
// Needs the pattern tables; draws the keys from the generator, so seed first.
void InitEngineTables(Engine& e);

// MinPickScore and the sentinels, coordinates, direction steps, spans and the mask tables.
void BuildStartupTables(Engine& e);

// OwnThreatRank and OpponentThreatRank.
void BuildThreatRanks(Engine& e);

}  // namespace pentad
