#pragma once
// Slow, obvious recomputation of the incremental position state straight from Board and the
// coordinates, for checking the incremental upkeep; and engines built by hand without the real
// pattern tables.

#include <cstdint>
#include <memory>
#include <string>

#include "board/engine.h"

namespace pentad::test {

// The code of cell c in direction d as colour view sees it, walked out from the coordinates.
uint16_t SlowLineCode(const Engine& e, int c, int d, Colour view);

// Both class scores of a class byte from LevelWeight, modulo 2^16.
uint16_t SlowClassScore(const Engine& e, int cls);

// The profile of cell c from its current codes, by a stable sort in the colour's tie order.
Profile SlowProfile(const Engine& e, int c, Colour us);

// Compares every incremental structure with its recomputation on the engine's BoardSize (cells
// outside it hold OFF_BOARD and score 0): codes of empty cells, scores of
// every cell, class scores, window counts, the only-windows totals, the key, the sentinels, and
// every profile whose valid flag is set. Returns "" or a description of the first difference.
std::string CheckAgainstBoard(const Engine& e);

// Everything putting and taking off must restore; saved scores and profiles are not in it.
struct PositionSnapshot {
    explicit PositionSnapshot(const Engine& e);
    int32_t  board[CELL_NB];
    uint16_t codeBlack[CELL_NB][DIRECTION_NB];
    uint16_t codeWhite[CELL_NB][DIRECTION_NB];
    uint16_t scoreBlack[CELL_NB + 1];
    uint16_t scoreWhite[CELL_NB + 1];
    int32_t  windows[WINDOW_NB][2];
    int32_t  blackOnly;
    int32_t  whiteOnly;
    uint64_t key;
};

// "" or the first difference between two snapshots; codes only when withCodes.
std::string CompareSnapshots(const PositionSnapshot& a, const PositionSnapshot& b, bool withCodes);

// A started engine whose class table is drawn at random (bytes 0..99) instead of the real one,
// so the upkeep is checked against every kind of class change. With wrapWeights the level
// weights are large enough that class and cell scores wrap around 2^16.
std::unique_ptr<Engine> HandBuiltEngine(
    uint32_t seed, bool wrapWeights, int boardSize = BOARD_SIZE);

}  // namespace pentad::test
