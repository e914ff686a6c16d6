#pragma once
// What the search tests share: one transposition table for the whole test program, and engines
// prepared for direct calls of the root and node searches.

#include <cstdint>
#include <memory>

#include "board/engine.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad::test {

// The process's one 100 MB table, created on first use and cleared on every call.
TranspositionTable& ClearedTable();

constexpr int32_t FAR_DEADLINE = 1'000'000'000;

// Sets up e as the deepening does before its first root search: the cleared shared table, the
// manual clock (at 0, far from the deadline), killers, budget classes, iteration 1, an empty
// previous line, budget 1000, depth limit 15, sampling cap 16, no noise on leaf values.
void PrepareSearch(Engine& e, ManualClock& clock);

// A quiet middle game, Black to move: threes at most, nothing that forces a reply.
std::unique_ptr<Engine> QuietPosition();

// Black to move: the four at 4,5 forces the block at 5,5, after which the double three at 10,12
// wins.
std::unique_ptr<Engine> FourThenDoubleThree();

// A fresh engine with the stones of `from` and one more of `colour` at `cell`.
std::unique_ptr<Engine> WithStone(const Engine& from, int cell, int colour);

// The stone in a five-in-a-row check: true when colour has five or more in a row through cell.
bool MakesFive(const Engine& e, int cell, int colour);

}  // namespace pentad::test
