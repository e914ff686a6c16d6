#pragma once
// The engine's only random source: a linear congruential generator.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

void SetRandomSeed(Engine& e, uint32_t seed);

// State * 1103515245 + 12345 modulo 2^32; returns the upper sixteen bits (0..65535).
int32_t NextRandom(Engine& e);

}  // namespace pentad
