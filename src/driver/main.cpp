// pentad: plays one move per run from the exchange files in the working directory.

#include <cstdio>

#include "board/engine.h"
#include "driver/turn.h"
#include "search/transposition_table.h"

namespace {

// One engine per process, zero at program start.
pentad::Engine TheEngine;

// Lives until the process exits; held here so that it stays reachable to the end.
pentad::TranspositionTable* TheTable = nullptr;

}  // namespace

int main() {
    pentad::TurnOptions options;
    // The table is allocated once, before the turn starts; the system hands it out zeroed.
    TheTable = pentad::TranspositionTable::Create();
    if (!TheTable) {
        std::printf("error: memory for the  %s  not available!\n", "transposition table");
        std::fflush(stdout);
        pentad::SignalFailure(options);
        return pentad::EXIT_FAILURE_CODE;
    }
    TheEngine.Table = TheTable;
    return pentad::RunTurn(TheEngine, options);
}
