// Line patterns from the rules: a five is five or more stones in a row through the cell; the
// lower patterns are what one more stone makes of the line.

#include "patterns/line_patterns.h"

#include <array>

#include "board/geometry.h"

namespace pentad {

namespace {

constexpr int LINE_CELLS = 9;  // offsets -4 .. +4, the cell itself in the middle
constexpr int MIDDLE     = 4;

enum LineCell : uint8_t {
    OPEN,
    OWN,
    BLOCKED
};

using Line = std::array<uint8_t, LINE_CELLS>;

LinePattern Classify(int fivePoints, const int* raisedTo);

bool HasFive(const Line& line) {
    int run = 1;
    for (int k = MIDDLE - 1; k >= 0 && line[k] == OWN; --k)
        ++run;
    for (int k = MIDDLE + 1; k < LINE_CELLS && line[k] == OWN; ++k)
        ++run;
    return run >= 5;
}

int CodeOf(const Line& line) {
    int code = 0;
    for (int i = 0; i < 8; ++i)
        code += DigitWeight[i]
              * (line[MIDDLE + DigitOffset[i]] == OPEN   ? 0
                  : line[MIDDLE + DigitOffset[i]] == OWN ? 1
                                                         : 2);
    return code;
}

// What the lines reached so far make: the recursion meets the same lines again and again.
using Memo = std::array<int8_t, CODE_NB>;

// Every five-cell window of the nine cells holds the middle one, so every five the line can
// make runs through the cell the pattern belongs to.
LinePattern PatternOf(Line& line, Memo& memo) {
    int8_t& known = memo[CodeOf(line)];
    if (known >= 0)
        return LinePattern(known);
    if (HasFive(line))
        return LinePattern(known = F5);
    int fivePoints = 0;
    // How many open cells raise the line to each pattern.
    int raisedTo[LINE_PATTERN_NB] = {};
    for (int k = 0; k < LINE_CELLS; ++k) {
        if (line[k] != OPEN)
            continue;
        line[k] = OWN;
        if (HasFive(line))
            ++fivePoints;
        else
            ++raisedTo[PatternOf(line, memo)];
        line[k] = OPEN;
    }
    known = int8_t(Classify(fivePoints, raisedTo));
    return LinePattern(known);
}

LinePattern Classify(int fivePoints, const int* raisedTo) {
    if (fivePoints >= 2)
        return F4;
    if (fivePoints == 1)
        return B4;
    if (raisedTo[F4] >= 2)
        return F3;
    if (raisedTo[F4] == 1)
        return F3S;
    if (raisedTo[B4] > 0)
        return B3;
    const int openThrees = raisedTo[F3] + raisedTo[F3S];
    if (openThrees >= 4)
        return F2B;
    if (openThrees == 3)
        return F2A;
    if (openThrees > 0)
        return F2;
    if (raisedTo[B3] > 0)
        return B2;
    if (raisedTo[F2] + raisedTo[F2A] + raisedTo[F2B] > 0)
        return F1;
    if (raisedTo[B2] > 0)
        return B1;
    return DEAD;
}

LinePattern LinePatternOf(int lineCode, Memo& memo) {
    Line line{};
    line[MIDDLE] = OWN;
    // Digit values: 0 open, 1 own stone, 2 the opponent's stone or the edge; a cell past a
    // blocked one is never reached by a five through the middle, whatever its digit says.
    for (int i = 0; i < 8; ++i) {
        const int digit               = lineCode / DigitWeight[i] % 3;
        line[MIDDLE + DigitOffset[i]] = digit == 0 ? OPEN : digit == 1 ? OWN : BLOCKED;
    }
    // Cells beyond a blocked cell cannot take part in a five through the middle.
    for (int k = MIDDLE - 1, blocked = 0; k >= 0; --k)
        if (blocked || line[k] == BLOCKED)
            line[k] = BLOCKED, blocked = 1;
    for (int k = MIDDLE + 1, blocked = 0; k < LINE_CELLS; ++k)
        if (blocked || line[k] == BLOCKED)
            line[k] = BLOCKED, blocked = 1;
    return PatternOf(line, memo);
}

}  // namespace

LinePattern LinePatternOf(int lineCode) {
    Memo memo;
    memo.fill(-1);
    return LinePatternOf(lineCode, memo);
}

const uint8_t* LinePatternTable() {
    static const auto table = [] {
        std::array<uint8_t, CODE_NB> patterns{};
        Memo                         memo;
        memo.fill(-1);
        for (int code = 0; code < CODE_NB; ++code)
            patterns[code] = LinePatternOf(code, memo);
        return patterns;
    }();
    return table.data();
}

}  // namespace pentad
