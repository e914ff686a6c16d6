#pragma once
// Cell codes: the four line patterns of an empty cell for one colour, taken as an unordered set
// (14 patterns in sets of four: 2380 codes), and the threat class each code makes.

#include <cstdint>

#include "patterns/line_patterns.h"

namespace pentad {

constexpr int CELL_CODE_NB = 2380;
constexpr int PATTERN_QUAD_NB =
    LINE_PATTERN_NB * LINE_PATTERN_NB * LINE_PATTERN_NB * LINE_PATTERN_NB;

// What a stone on the cell threatens, weakest first; the search reads the strongest ones to
// narrow its moves, the evaluation reads all of them.
enum ThreatClass : uint8_t {
    T_NONE,
    T_F2,         // an open two
    T_B3,         // a three that only makes a four
    T_DOUBLE_F2,  // two open twos
    T_B3_PLUS,    // a three with another three or an open two
    T_F3,         // an open three
    T_F3_PLUS,    // an open three with a closed three or an open two
    T_DOUBLE_F3,  // two open threes
    T_B4,         // a four
    T_B4_PLUS,    // a four with a closed three or an open two
    T_B4_F3,      // a four with an open three
    T_F4,         // an open four or two fours: wins unless the opponent makes five first
    T_F5,         // five
    THREAT_CLASS_NB
};

struct CellCodeTables {
    uint16_t code[PATTERN_QUAD_NB];                 // by the four patterns in direction order
    uint8_t  threat[CELL_CODE_NB];                  // the threat class of a code
    uint8_t  patterns[CELL_CODE_NB][DIRECTION_NB];  // a code's patterns, strongest first
};

// Built once, on first use.
const CellCodeTables& CellCodes();

constexpr int PatternQuad(int p0, int p1, int p2, int p3) {
    return ((p0 * LINE_PATTERN_NB + p1) * LINE_PATTERN_NB + p2) * LINE_PATTERN_NB + p3;
}

// The threat class of four patterns, from the rules (tests and table building).
ThreatClass ThreatOf(const uint8_t* patterns);

}  // namespace pentad
