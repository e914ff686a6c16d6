#pragma once
// The seven line-pattern tables and their loading from the blocks built into the program.

#include <cstddef>
#include <cstdint>

#include "board/engine.h"

namespace pentad {

constexpr size_t WHITES_SIZE = 4 * CODE_NB;  // class, raise, block, and a fourth table unused
constexpr size_t SEC4_SIZE   = CODE_NB;

// The embedded blocks (generated at build time). Sizes are checked before any table is filled.
struct PatternBlocks {
    const uint8_t* whites;
    size_t         whitesSize;
    const uint8_t* sec4;
    size_t         sec4Size;
};

PatternBlocks EmbeddedPatternBlocks();

// Fills the seven tables in their load order. Returns false (and fills nothing) when a block is
// missing or short, so that the engine never reads a table that was not filled.
bool LoadPatternTables(Engine& e, const PatternBlocks& blocks);

}  // namespace pentad
