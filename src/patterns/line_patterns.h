#pragma once
// Line patterns: what a stone of one colour on an empty cell makes in one line, read from the
// cell's line code. The rules of what is a five live here alone (freestyle: five or more in a
// row); other rules would build other tables over the same codes.

#include <cstdint>

#include "board/types.h"

namespace pentad {

// Weakest first. A pattern is named by what the stone makes: F5 a five, F4 an open four (two
// five points), B4 a four (one), F3 an open three (two cells make an open four), F3S a split or
// half-open three (one cell does), B3 a three that only makes a four, and so on down to the
// twos and ones; DEAD can never be part of a five. OVERLINE is kept for rules where six in a
// row does not win: freestyle never makes it.
enum LinePattern : uint8_t {
    DEAD,
    OVERLINE,
    B1,
    F1,
    B2,
    F2,
    F2A,  // an open two with three cells that make an open three
    F2B,  // with four or more
    B3,
    F3S,
    F3,
    B4,
    F4,
    F5,
    LINE_PATTERN_NB
};

// The pattern of every line code (6561), for the side whose stones are digit 1.
const uint8_t* LinePatternTable();

// The same, recomputed from the rules for one code (tests and table building).
LinePattern LinePatternOf(int lineCode);

}  // namespace pentad
