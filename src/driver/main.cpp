// pentad: plays one move per run from the exchange files in the working directory.

#include <cstdio>

#include "board/engine.h"
#include "driver/turn.h"
#include "platform/platform.h"
#include "search/transposition_table.h"

namespace {

// One engine per process, zero at program start.
pentad::Engine TheEngine;

// The table lives until the process exits; its size waits for the memory limit of INFO.DAT.
pentad::TranspositionTable* MakeTable(int32_t indexBits) {
    return pentad::TranspositionTable::Create(indexBits);
}

}  // namespace

int main() {
    pentad::UseBinaryAnswerOutput();
    pentad::TurnOptions options;
    options.makeTable = &MakeTable;
    return pentad::RunTurn(TheEngine, options);
}
