// pentad: plays one move per run from the exchange files in the working directory.

#include <cstdio>

#include "board/engine.h"
#include "driver/turn.h"
#include "search/transposition_table.h"

namespace {

// One engine per process, zero at program start.
pentad::Engine TheEngine;

}  // namespace

int main() {
    pentad::TurnOptions options;
    // The table is allocated once, before the turn starts; the system hands it out zeroed.
    pentad::TranspositionTable* table = pentad::TranspositionTable::Create();
    if (!table) {
        std::printf("error: memory for the  %s  not available!\n", "transposition table");
        std::fflush(stdout);
        pentad::SignalFailure(options);
        return pentad::EXIT_FAILURE_CODE;
    }
    TheEngine.Table = table;
    return pentad::RunTurn(TheEngine, options);
}
