#pragma once
// The slow, obvious threat search the solver is checked against: stones counted in rows on a plain
// board, and the defender trying every empty cell. Same game tree as the solver: the attacker
// plays fours (and threes, that is stones after which one more in the same line gives two five
// points), blocks the defender's four when it must, and fails when the defender is left free.

#include <cstdint>

namespace pentad::test {

struct PlainBoard {
    int    size         = 15;
    int8_t cell[20][20] = {};  // [y][x]: 0 empty, 1 Black, 2 White
};

// True when a stone of colour on (x, y), which must be empty, makes five or more in a row.
bool PlainMakesFive(PlainBoard& b, int x, int y, int colour);

// The number of empty cells where colour makes five.
int PlainFivePoints(PlainBoard& b, int colour, int* cells = nullptr);

// The attacker's win within `depth` attacking moves, the attacker to move.
bool PlainWins(PlainBoard& b, int attacker, bool threes, int depth);

}  // namespace pentad::test
