// Placeholder: the generated tables are not built in yet.

#include "patterns/pattern_tables.h"

namespace pentad {

PatternBlocks EmbeddedPatternBlocks() { return {nullptr, 0, nullptr, 0}; }

bool LoadPatternTables(Engine& e, const PatternBlocks& blocks) {
    if (!blocks.whites || blocks.whitesSize < WHITES_SIZE || !blocks.sec4 || blocks.sec4Size < SEC4_SIZE)
        return false;
    e.PatternTablesLoaded = true;
    return true;
}

}  // namespace pentad
