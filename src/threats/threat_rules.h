#pragma once
// What counts as a five, a four and a three for the threat search, read from the line classes of
// the pattern tables under freestyle rules (five or more wins, nothing forbidden). Every question
// the threat search asks about shapes goes through here, so that other rules (exactly five,
// forbidden moves for Black) replace these functions and nothing else.

#include <algorithm>
#include <cstdint>

#include "board/engine.h"

namespace pentad {

// What a stone of one colour on an empty cell makes in its four lines.
struct ThreatShape {
    uint8_t fives;     // lines where it makes five or more
    uint8_t fours;     // lines where it makes a four (open or not)
    uint8_t openFour;  // a line where it makes two completion squares (an open four or two fours)
    uint8_t threes;    // lines where it makes an open three: one more stone makes an open four
};

// The line class of a stone of colour C on `cell` in direction d.
template<Colour C>
inline int LineClass(const Engine& e, int cell, int d) {
    return e.ClassTable[LineCodes<C>(e)[cell][d]];
}

template<Colour C>
inline ThreatShape ShapeAt(const Engine& e, int cell) {
    ThreatShape shape{0, 0, 0, 0};
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int cls = LineClass<C>(e, cell, d);
        switch (Level(cls)) {
        case 0:
            ++shape.fives;
            break;
        case 1:
            ++shape.fours, shape.openFour = 1;
            break;
        case 2:
            ++shape.fours;
            // A line that still holds a four after the best block has two completion squares.
            if (SecondaryLevel(cls) == 2)
                shape.openFour = 1;
            break;
        case 3:
            ++shape.threes;
            break;
        default:
            break;
        }
    }
    return shape;
}

// A five: the game ends.
inline bool IsFive(const ThreatShape& s) { return s.fives > 0; }

// A four: the opponent must take its completion square at once.
inline bool IsFour(const ThreatShape& s) { return s.fives == 0 && s.fours > 0; }

// Two completion squares that one stone cannot both take: wins on the next move unless the
// opponent makes five first.
inline bool IsWinningFour(const ThreatShape& s) {
    return s.fives == 0 && (s.openFour || s.fours >= 2);
}

// A three: the next stone in that line makes an open four.
inline bool IsThree(const ThreatShape& s) { return s.fives == 0 && s.fours == 0 && s.threes > 0; }

// Whether a stone of colour C on `cell` completes five in direction d.
template<Colour C>
inline bool CompletesFive(const Engine& e, int cell, int d) {
    return Level(LineClass<C>(e, cell, d)) == 0;
}

// Visits the empty cells, within four steps of the stone of colour C on `cell`, where C completes
// five in the stone's line: the five points that stone made or kept.
template<Colour C, typename Visit>
inline void ForEachFivePointNear(const Engine& e, int cell, Visit visit) {
    for (int d = 0; d < DIRECTION_NB; ++d)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int span = sign > 0 ? e.ForwardSpan[cell][d] : e.BackwardSpan[cell][d];
            for (int k = 1; k <= std::min(span, 4); ++k) {
                const int n = cell + sign * k * e.DirectionStep[d];
                if (e.Board[n] == EMPTY && CompletesFive<C>(e, n, d))
                    visit(n);
            }
        }
}

}  // namespace pentad
