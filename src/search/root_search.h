#pragma once
// One iteration of the search from the root: leaves BestLine, whose entry 1 is the move.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

void SearchRoot(Engine& e, int32_t side);

}  // namespace pentad
