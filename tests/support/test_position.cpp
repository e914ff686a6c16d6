// Engines set up from positions drawn as text.

#include "support/test_position.h"

#include "board/random.h"
#include "driver/engine_setup.h"

namespace pentad::test {

// Board size and seed are set before StartEngine runs; a failed start-up gives null, which
// EngineWithRows passes on to its caller.
std::unique_ptr<Engine> StartedEngine(uint32_t seed, int boardSize) {
    auto e       = std::make_unique<Engine>();
    e->BoardSize = boardSize;
    SetRandomSeed(*e, seed);
    if (!StartEngine(*e))
        return nullptr;
    return e;
}

std::unique_ptr<Engine> EngineWithRows(std::initializer_list<const char*> rows, uint32_t seed) {
    auto e = StartedEngine(seed);
    if (!e)
        return e;
    // The drawing goes into BoardText first, and PlaceBoardText then works from the engine alone.
    DrawBoardText(e->BoardText, rows.begin(), rows.size());
    PlaceBoardText(*e);
    return e;
}

}  // namespace pentad::test
