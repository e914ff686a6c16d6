// Neighbour-mask tables. Row k of MaskSteps holds the step distance of the k-th marked neighbour
// in scan order: nearest backward, nearest forward, second backward, second forward, ...; once
// one side runs out the other continues, and rows past the last marked neighbour are 0.

#include "patterns/mask_tables.h"

namespace pentad {

namespace {

void BuildBitCount(Engine& e) {
    for (int m = 0; m < 256; ++m) {
        int bits = 0;
        for (int v = m; v; v >>= 1)
            bits += v & 1;
        e.BitCount[m] = bits;
    }
}

void BuildMaskSteps(Engine& e) {
    for (int m = 0; m < 256; ++m) {
        int16_t row[MASK_ROW_NB] = {};  // row 0 unused
        // Backward neighbours -1..-4 (bits 4..7) to the odd rows, forward +1..+4 (bits 3..0) to
        // the even rows, each side in order of distance.
        int backRow = 1, forwardRow = 2;
        for (int distance = 1; distance <= 4; ++distance) {
            if (m & (1 << (3 + distance))) {
                row[backRow] = int16_t(-distance);
                backRow += 2;
            }
            if (m & (1 << (4 - distance))) {
                row[forwardRow] = int16_t(distance);
                forwardRow += 2;
            }
        }
        // Close the gaps: wherever a row is 0, move every later row up by one.
        for (int r = 1; r <= 7; ++r)
            if (row[r] == 0) {
                for (int later = r; later < 8; ++later)
                    row[later] = row[later + 1];
                row[8] = 0;
            }
        for (int r = 0; r < MASK_ROW_NB; ++r)
            e.MaskSteps[r][m] = row[r];
    }
}

void BuildMaskOffsets(Engine& e) {
    for (int r = 0; r < MASK_ROW_NB; ++r)
        for (int m = 0; m < 256; ++m)
            for (int d = 0; d < DIRECTION_NB; ++d)
                e.MaskOffsets[r][m][d] = e.MaskSteps[r][m] * e.DirectionStep[d];
}

}  // namespace

void BuildMaskTables(Engine& e) {
    BuildBitCount(e);
    BuildMaskSteps(e);
    BuildMaskOffsets(e);
}

}  // namespace pentad
