// The engine's linear congruential generator.

#include "board/random.h"

namespace pentad {

void SetRandomSeed(Engine& e, uint32_t seed) { e.RandomSeed = seed; }

int32_t NextRandom(Engine& e) {
    e.RandomSeed = e.RandomSeed * 1103515245u + 12345u;  // unsigned: wraps modulo 2^32 by design
    return int32_t(e.RandomSeed >> 16);
}

}  // namespace pentad
