#pragma once
// Tables that turn a neighbour mask into the cells it marks: BitCount, MaskSteps, MaskOffsets.

#include "board/engine.h"

namespace pentad {

// BitCount, then MaskSteps, then MaskOffsets (which needs DirectionStep).
void BuildMaskTables(Engine& e);

}  // namespace pentad
