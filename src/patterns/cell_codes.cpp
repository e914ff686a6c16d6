// Cell codes and their threat classes.

#include "patterns/cell_codes.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace pentad {

// Counts how many directions hold each pattern, so their order does not matter, then tests from
// strongest to weakest; each test relies on the earlier ones having failed. Entries index count
// unchecked, so they must be below LINE_PATTERN_NB.
ThreatClass ThreatOf(const uint8_t* patterns) {
    int count[LINE_PATTERN_NB] = {};
    for (int d = 0; d < DIRECTION_NB; ++d)
        ++count[patterns[d]];
    const int openThrees = count[F3] + count[F3S];
    const int openTwos   = count[F2] + count[F2A] + count[F2B];
    if (count[F5] > 0)
        return T_F5;
    if (count[F4] > 0 || count[B4] >= 2)
        return T_F4;
    if (count[B4] == 1)
        return openThrees > 0 ? T_B4_F3 : count[B3] > 0 || openTwos > 0 ? T_B4_PLUS : T_B4;
    if (openThrees >= 2)
        return T_DOUBLE_F3;
    if (openThrees == 1)
        return count[B3] > 0 || openTwos > 0 ? T_F3_PLUS : T_F3;
    // A lone B3 has no open two beside it, so it skips the next test too and ends as T_B3.
    if (count[B3] > 0 && (count[B3] >= 2 || openTwos > 0))
        return T_B3_PLUS;
    if (openTwos >= 2)
        return T_DOUBLE_F2;
    if (count[B3] > 0)
        return T_B3;
    if (openTwos > 0)
        return T_F2;
    return T_NONE;
}

const CellCodeTables& CellCodes() {
    static const std::unique_ptr<CellCodeTables> tables = [] {
        auto t    = std::make_unique<CellCodeTables>();
        // Runs from 0 (four F5) to 2379 (four DEAD), filling CELL_CODE_NB exactly.
        int  next = 0;
        // Codes are numbered in the order of their sorted patterns, strongest first.
        for (int a = LINE_PATTERN_NB - 1; a >= 0; --a)
            for (int b = a; b >= 0; --b)
                for (int c = b; c >= 0; --c)
                    for (int d = c; d >= 0; --d) {
                        const uint8_t sorted[DIRECTION_NB] = {
                            uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
                        std::copy(sorted, sorted + DIRECTION_NB, t->patterns[next]);
                        t->threat[next]                  = ThreatOf(sorted);
                        // Only the descending order of a set gets its code here.
                        t->code[PatternQuad(a, b, c, d)] = uint16_t(next);
                        ++next;
                    }
        for (int quad = 0; quad < PATTERN_QUAD_NB; ++quad) {
            uint8_t p[DIRECTION_NB];
            // Undoes PatternQuad, last direction first: quad 16 gives 0, 0, 1, 2, which sorts to
            // 2, 1, 0, 0 and copies the code at 5684.
            for (int d = DIRECTION_NB - 1, rest = quad; d >= 0; --d, rest /= LINE_PATTERN_NB)
                p[d] = uint8_t(rest % LINE_PATTERN_NB);
            // Must be descending like the loops above, or the lookup would hit entries not yet
            // numbered.
            std::sort(p, p + DIRECTION_NB, std::greater<>());
            // The sorted quad's entry was numbered above; the others copy it.
            t->code[quad] = t->code[PatternQuad(p[0], p[1], p[2], p[3])];
        }
        return t;
    }();
    return *tables;
}

}  // namespace pentad
