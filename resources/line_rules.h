#pragma once
// The rules that define the line-pattern tables, read on nine-cell lines whose centre holds an own
// stone: levels, classes, raise, block and second-four squares of every line code.

#include <array>
#include <cstdint>

namespace pentad::rules {

constexpr int LINE_CELLS = 9;     // offsets -4 .. +4; a line index is offset + 4
constexpr int CENTRE     = 4;     // always an own stone: the stone whose effect is described
constexpr int CODE_COUNT = 6561;  // 3^8 codes of the eight neighbours

// Cell values, the same as the digit values of a line code.
constexpr uint8_t EMPTY_CELL = 0;
constexpr uint8_t OWN        = 1;
constexpr uint8_t OPP        = 2;  // an opponent stone or the first cell beyond the edge

using Line = std::array<uint8_t, LINE_CELLS>;

// Digit i of a code (weight 3^i) is the cell at offset +4 - i for i <= 3 and -(i - 3) for i >= 4;
// the same number is the cell's bit in a neighbour mask. The two functions undo each other.
constexpr int DigitOfIndex(int index) { return index > CENTRE ? 8 - index : 7 - index; }

constexpr int IndexOfDigit(int digit) { return digit <= 3 ? 8 - digit : 7 - digit; }

Line LineOfCode(int code);

int CodeOfLine(const Line& line);

// The rules of the tables, memoised per line. A line with centre own is always the line of a code,
// so the memo is indexed by code; every recursion step adds a stone, which ends it.
class LineRules {
public:
    LineRules();

    int     Level(const Line& line);
    int     Second(const Line& line);
    int     Strength(const Line& line);
    int     Class(const Line& line);
    uint8_t RaiseMask(const Line& line);
    uint8_t BlockMask(const Line& line);
    uint8_t SecondFourMask(const Line& line);

private:
    int LeastStrength(const Line& line);

    std::array<int8_t, CODE_COUNT>  level_;
    std::array<int8_t, CODE_COUNT>  second_;
    std::array<int16_t, CODE_COUNT> block_;  // -1 until computed
};

// The four tables, one byte per code in code order. The block table holds the two fixed masks.
struct LineTables {
    std::array<uint8_t, CODE_COUNT> classes;
    std::array<uint8_t, CODE_COUNT> raise;
    std::array<uint8_t, CODE_COUNT> block;
    std::array<uint8_t, CODE_COUNT> secondFour;
};

LineTables ComputeLineTables();

}  // namespace pentad::rules
