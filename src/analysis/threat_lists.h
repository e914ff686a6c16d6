#pragma once

// The numbers of the threat lists the analysis and the search read, relative to the side to move.

namespace pentad {

// Rank lists 0 to 22 are filled by the threat-rank maps; 24 to 27 are the side lists of the
// combined classes 24 (a four whose follow-up is a three) and 25 (one whose follow-up is an
// open two), which also sit in list 9 or 11. Lists not named here are never read by number.
enum ThreatList : int {
    OWN_FIVE             = 0,
    OPP_FIVE             = 1,
    OWN_OPEN_FOUR        = 2,
    OWN_DOUBLE_FOUR      = 3,
    OWN_FOUR_THREE       = 4,
    OPP_OPEN_FOUR        = 5,
    OPP_DOUBLE_FOUR      = 6,
    OPP_FOUR_THREE       = 7,
    OWN_DOUBLE_THREE     = 8,
    OWN_FOUR             = 9,
    OPP_DOUBLE_THREE     = 10,
    OPP_FOUR             = 11,
    OWN_OPEN_THREE       = 12,
    OPP_OPEN_THREE       = 13,
    OWN_THREE_OPEN_TWO   = 15,
    OWN_TWO_OPEN_TWOS    = 16,
    OPP_THREE_OPEN_TWO   = 18,
    OPP_TWO_OPEN_TWOS    = 19,
    OWN_FOUR_CHAIN       = 24,
    OWN_FOUR_THREE_CHAIN = 25,
    OPP_FOUR_CHAIN       = 26,
    OPP_FOUR_THREE_CHAIN = 27
};

// The scan files class 24 or 25 by adding the class's offset from 24 to the first side list.
static_assert(
    OWN_FOUR_THREE_CHAIN == OWN_FOUR_CHAIN + 1 && OPP_FOUR_THREE_CHAIN == OPP_FOUR_CHAIN + 1);

}  // namespace pentad
