#pragma once
// Start-up of an engine and loading of a position, shared by the turn driver, tools and tests, and
// the set-up of a move's search shared by the pipe engine and the web board.

#include <cstddef>
#include <cstdint>

#include "board/engine.h"
#include "driver/manager_settings.h"
#include "search/iterative_deepening.h"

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

// Places stones written "x,y" in game order, Black first, separated by spaces, up to the first that
// is not written so or not on a free cell of the board; returns the side to move after them. For
// tools, benchmarks and tests.
Colour PlaceStoneList(Engine& e, const char* stones);

// What a move's search is set up from: the position, the limits and the clock, and what the
// search shares with the caller. Pointers are not owned.
struct SearchSetup {
    int32_t             boardSize = BOARD_SIZE;
    const char*         boardText = nullptr;  // CELL_NB cells: 'X' Black, 'O' White, '-' empty
    uint32_t            seed      = 0;
    SearchLimits        limits;
    Clock*              clock         = nullptr;  // null: the process clock
    TranspositionTable* table         = nullptr;
    SearchThreads*      threads       = nullptr;         // null: one thread
    RootThreats*        threats       = nullptr;         // null: no threat checks
    uint8_t             deepening     = DEEPEN_BY_PLAN;  // Engine::DeepenPastSchedule
    int32_t             deepWidthStep = 1;               // Engine::DeepWidthStep
};

// Makes `e` a fresh engine, exactly as one turn of the file program starts (its memory is
// reused), and sets it up for the search: seeded first, then the position and the rest. The move
// is then chosen by ChooseMove.
void SetUpSearch(Engine& e, const SearchSetup& setup);

}  // namespace pentad
