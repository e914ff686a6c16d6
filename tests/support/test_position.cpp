// Engines set up from positions drawn as text.

#include "support/test_position.h"

#include <cstring>

#include "board/random.h"
#include "driver/engine_setup.h"

namespace pentad::test {

std::unique_ptr<Engine> StartedEngine(uint32_t seed) {
    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, seed);
    if (!StartEngine(*e))
        return nullptr;
    return e;
}

std::unique_ptr<Engine> EngineWithRows(std::initializer_list<const char*> rows, uint32_t seed) {
    auto e = StartedEngine(seed);
    if (!e)
        return e;
    std::memset(e->BoardText, '-', sizeof e->BoardText);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < BOARD_SIZE && row[x]; ++x) {
            const char ch                    = row[x];
            e->BoardText[y * BOARD_SIZE + x] = ch == 'x' || ch == 'X' ? 'X'
                                             : ch == 'o' || ch == 'O' ? 'O'
                                                                      : '-';
        }
        ++y;
    }
    PlaceBoardText(*e);
    return e;
}

}  // namespace pentad::test
