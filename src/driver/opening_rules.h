#pragma once
// Early-game rules run before the search: the book flag and the second-move bonuses.

#include "board/engine.h"

namespace pentad {

void ApplyOpeningRules(Engine& e);

}  // namespace pentad
