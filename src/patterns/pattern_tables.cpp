// The seven line-pattern tables, filled from the WHITES and SEC4 blocks built into the program.

#include "patterns/pattern_tables.h"

#include <cstring>

namespace pentad {

// Defined in the source that pentad-tables generates at build time.
extern const uint8_t WHITES[WHITES_SIZE];
extern const uint8_t SEC4[SEC4_SIZE];

namespace {

// Offsets of the tables inside WHITES; a fourth table after them is not used.
constexpr size_t CLASS_OFFSET = 0;
constexpr size_t RAISE_OFFSET = CODE_NB;
constexpr size_t BLOCK_OFFSET = 2 * CODE_NB;

}  // namespace

PatternBlocks EmbeddedPatternBlocks() { return {WHITES, WHITES_SIZE, SEC4, SEC4_SIZE}; }

bool LoadPatternTables(Engine& e, const PatternBlocks& blocks) {
    if (!blocks.whites || blocks.whitesSize < WHITES_SIZE || !blocks.sec4
        || blocks.sec4Size < SEC4_SIZE)
        return false;
    std::memcpy(e.ClassTable, blocks.whites + CLASS_OFFSET, CODE_NB);
    std::memcpy(e.RaiseSquaresWhite, blocks.whites + RAISE_OFFSET, CODE_NB);
    std::memcpy(e.BlockSquaresWhite, blocks.whites + BLOCK_OFFSET, CODE_NB);
    std::memcpy(e.SecondFourSquares[0], blocks.sec4, CODE_NB);
    std::memcpy(e.SecondFourSquares[1], blocks.sec4, CODE_NB);
    // The Black copies hold the same bytes as the White ones.
    std::memcpy(e.BlockSquaresBlack, e.BlockSquaresWhite, CODE_NB);
    std::memcpy(e.RaiseSquaresBlack, e.RaiseSquaresWhite, CODE_NB);
    e.PatternTablesLoaded = true;
    return true;
}

}  // namespace pentad
