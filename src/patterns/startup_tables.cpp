// Placeholder start-up: geometry only.

#include "patterns/startup_tables.h"

#include "board/geometry.h"
#include "board/stones.h"

namespace pentad {

void BuildStartupTables(Engine& e) {
    BuildCoordinates(e);
    BuildSpans(e);
}

void BuildThreatRanks(Engine&) {}

void InitEngineTables(Engine& e) {
    BuildStartupTables(e);
    BuildThreatRanks(e);
    BuildCellRelation(e);
    BuildWindows(e);
    ResetBoard(e);
    e.PositionKey = 0;
    InitZobristKeys(e);
}

}  // namespace pentad
