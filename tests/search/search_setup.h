#pragma once
// What the search tests share: one transposition table for the whole test program.

#include "search/transposition_table.h"

namespace pentad::test {

// The process's one 100 MB table, created on first use and cleared on every call.
TranspositionTable& ClearedTable();

}  // namespace pentad::test
