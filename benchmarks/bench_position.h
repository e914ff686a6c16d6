#pragma once
// Engines for the micro-benchmarks, set up from positions drawn as rows of 'x' (Black), 'o'
// (White) and '.' through the driver's own start-up.

#include <memory>

#include "board/random.h"
#include "driver/engine_setup.h"

namespace pentad::bench {

// A started engine (seed 1) with the drawn stones placed; null when the tables are missing.
template<size_t N>
std::unique_ptr<Engine> EngineFromRows(const char* const (&rows)[N]) {
    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, 1);
    if (!StartEngine(*e))
        return nullptr;
    DrawBoardText(e->BoardText, rows, N);
    PlaceBoardText(*e);
    return e;
}

}  // namespace pentad::bench
