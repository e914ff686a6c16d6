// Start-up: the derived tables in their fixed order.

#include "patterns/startup_tables.h"

#include "board/geometry.h"
#include "board/stones.h"
#include "patterns/mask_tables.h"

namespace pentad {

void BuildStartupTables(Engine& e) {
    e.MinPickScore                  = MIN_PICK_SCORE;
    e.CellScoreWhite[CELL_SENTINEL] = SCORE_SENTINEL;
    e.CellScoreBlack[CELL_SENTINEL] = SCORE_SENTINEL;
    e.CandidateMark[CELL_SENTINEL]  = int16_t(SCORE_SENTINEL);
    BuildCoordinates(e);
    BuildSpans(e);
    // The class digits are read with Level() and SecondaryLevel(), and the signed digit weights
    // the updates add are compile-time constants of the update code: no tables for either.
    BuildMaskTables(e);
}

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
