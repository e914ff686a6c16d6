#pragma once
// Start-up of an engine and loading of a position, shared by the turn driver, tools and tests.

#include <cstddef>

#include "board/engine.h"

namespace pentad {

// Loads the pattern tables and the book, builds the start-up tables (this draws the Zobrist keys
// from the generator, so seed first) for the engine's BoardSize, installs the parameters and clears
// BookHit, MoveList and MoveNumber. Returns false when the built-in pattern tables are missing.
bool StartEngine(Engine& e);

// Places every stone of BoardText ("X" Black, "O" White) on the board in increasing cell order
// and records them in MoveList; MoveNumber becomes the number of stones + 1. Stones outside a
// smaller board are left out.
void PlaceBoardText(Engine& e);

// Fills BoardText from drawn rows, top row first: 'x'/'X' Black, 'o'/'O' White, anything else
// empty; short and missing rows are empty. For tools, benchmarks and tests.
void DrawBoardText(char* boardText, const char* const* rows, size_t rowCount);

// Exchanges X and O in BoardText.
void ExchangeColours(char* boardText);

}  // namespace pentad
