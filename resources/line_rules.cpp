// The rules that define the line-pattern tables, written as they read.

#include "resources/line_rules.h"

#include <algorithm>
#include <cassert>

namespace pentad::rules {
namespace {

// Two block masks are fixed data rather than what the rule gives.
struct FixedBlockMask {
    int     code;
    uint8_t mask;
};

constexpr FixedBlockMask FIXED_BLOCK_MASKS[] = {
    {730, 190},   // .x..X...x
    {2190, 125},  // x...X..x.
};

// Every run of five cells in a nine-cell line contains the centre: starts -4 .. 0.
constexpr int WINDOW_STARTS = 5;

Line With(const Line& line, int index, uint8_t value) {
    Line result   = line;
    result[index] = value;
    return result;
}

// The centre is no neighbour and has no bit.
uint8_t Bit(int index) {
    assert(index != CENTRE);
    return uint8_t(1u << DigitOfIndex(index));
}

// Five or more own stones in a row.
bool IsFive(const Line& line) {
    for (int start = 0; start < WINDOW_STARTS; ++start)
        if (std::all_of(
                line.begin() + start, line.begin() + start + 5, [](uint8_t v) { return v == OWN; }))
            return true;
    return false;
}

// Some window of five through the centre holds no opponent stone.
bool IsAlive(const Line& line) {
    for (int start = 0; start < WINDOW_STARTS; ++start)
        if (std::none_of(
                line.begin() + start, line.begin() + start + 5, [](uint8_t v) { return v == OPP; }))
            return true;
    return false;
}

}  // namespace

Line LineOfCode(int code) {
    Line line{};
    for (int digit = 0; digit < 8; ++digit, code /= 3)
        line[IndexOfDigit(digit)] = uint8_t(code % 3);
    line[CENTRE] = OWN;
    return line;
}

int CodeOfLine(const Line& line) {
    int code = 0;
    for (int digit = 7; digit >= 0; --digit)
        code = code * 3 + line[IndexOfDigit(digit)];
    return code;
}

LineRules::LineRules() {
    level_.fill(-1);
    second_.fill(-1);
    block_.fill(-1);
}

// The least Strength(L + own s) over the empty cells s.
int LineRules::LeastStrength(const Line& line) {
    int least = 99;
    for (int s = 0; s < LINE_CELLS; ++s)
        if (line[s] == EMPTY_CELL)
            least = std::min(least, Strength(With(line, s, OWN)));
    return least;
}

int LineRules::Level(const Line& line) {
    int8_t& memo = level_[CodeOfLine(line)];
    if (memo >= 0)
        return memo;

    int level;
    if (IsFive(line))
        level = 0;
    else if (!IsAlive(line))
        level = 9;
    else {
        const int m = LeastStrength(line);
        assert(m < 99);  // an alive line that is no five has an empty cell in its free window
        if (m == 0) {
            // Two five-completing squares exactly five cells apart make an open four.
            bool fiveApart = false;
            for (int s = 0; s + 5 < LINE_CELLS; ++s)
                fiveApart = fiveApart
                         || (line[s] == EMPTY_CELL && line[s + 5] == EMPTY_CELL
                             && IsFive(With(line, s, OWN)) && IsFive(With(line, s + 5, OWN)));
            level = fiveApart ? 1 : 2;
        } else if (m == 1)
            level = 3;
        else if (m == 2)
            level = 4;
        else
            level = m + 2;
    }
    assert(level <= 9);
    memo = int8_t(level);
    return level;
}

// What the line still holds after the opponent's best single reply in it.
int LineRules::Second(const Line& line) {
    int8_t& memo = second_[CodeOfLine(line)];
    if (memo >= 0)
        return memo;

    int second = 0;
    if (Level(line) != 0) {
        second = Level(line);
        for (int s = 0; s < LINE_CELLS; ++s)
            if (line[s] == EMPTY_CELL)
                second = std::max(second, Level(With(line, s, OPP)));
    }
    memo = int8_t(second);
    return second;
}

// Two fours in one line count as an open four.
int LineRules::Strength(const Line& line) {
    const int level = Level(line);
    if (level == 1 || (level == 2 && Second(line) == 2))
        return 1;
    return level;
}

int LineRules::Class(const Line& line) { return 10 * Level(line) + Second(line); }

uint8_t LineRules::RaiseMask(const Line& line) {
    const int level = Level(line);
    if (level == 0 || level == 9)
        return 0;
    const int m    = LeastStrength(line);
    uint8_t   mask = 0;
    for (int s = 0; s < LINE_CELLS; ++s)
        if (line[s] == EMPTY_CELL && Strength(With(line, s, OWN)) == m)
            mask |= Bit(s);
    return mask;
}

uint8_t LineRules::BlockMask(const Line& line) {
    int16_t& memo = block_[CodeOfLine(line)];
    if (memo >= 0)
        return uint8_t(memo);

    const uint8_t raise = RaiseMask(line);
    uint8_t       mask  = raise;
    for (int s = 0; s < LINE_CELLS; ++s)
        if (line[s] == EMPTY_CELL && (raise & Bit(s)))
            mask |= BlockMask(With(line, s, OWN));
    memo = mask;
    return mask;
}

// For a four that the opponent can stop on one square only and that leaves a three: the squares
// that make the next four after that stop.
uint8_t LineRules::SecondFourMask(const Line& line) {
    if (Class(line) != 24)
        return 0;
    int completing = -1;
    for (int s = 0; s < LINE_CELLS; ++s)
        if (line[s] == EMPTY_CELL && IsFive(With(line, s, OWN))) {
            assert(completing < 0);  // a second completing square would make the class 22 or 12
            completing = s;
        }
    assert(completing >= 0);
    return RaiseMask(With(line, completing, OPP));
}

LineTables ComputeLineTables() {
    LineRules  rules;
    LineTables tables{};
    for (int code = 0; code < CODE_COUNT; ++code) {
        const Line line         = LineOfCode(code);
        tables.classes[code]    = uint8_t(rules.Class(line));
        tables.raise[code]      = rules.RaiseMask(line);
        tables.block[code]      = rules.BlockMask(line);
        tables.secondFour[code] = rules.SecondFourMask(line);
    }
    for (const FixedBlockMask& fixed : FIXED_BLOCK_MASKS)
        tables.block[fixed.code] = fixed.mask;
    return tables;
}

}  // namespace pentad::rules
