// The four candidate markings: weight added to the empty cells that would strengthen the lines
// through the listed own or opponent threat cells.

#include "analysis/markings.h"

#include <algorithm>
#include <array>
#include <cassert>

#if defined(__SSE2__)
    #include <emmintrin.h>
#endif

#include "analysis/threat_lists.h"
#include "board/geometry.h"
#include "patterns/cell_summary.h"

namespace pentad {

namespace {

constexpr int OPEN_ONE = 7;  // the weakest line level any marking looks at

// The support cells a raise mask marks at distance 1 to 3, as signed steps along the line, in
// visiting order -1, -2, -3, +1, +2, +3 (bits 4, 5, 6, 3, 2, 1). Bits 0 and 7 (distance 4) are
// deliberately ignored.
struct SupportSteps {
    int8_t steps[8];  // steps[6] and steps[7] stay 0, so that all eight are read as one word
    int8_t count;
    int8_t minusCount;  // the first minusCount steps lie backward of the cell
};

constexpr std::array<SupportSteps, 256> BuildSupportSteps() {
    std::array<SupportSteps, 256> table{};
    for (int mask = 0; mask < 256; ++mask) {
        SupportSteps& s = table[mask];
        for (int k = 1; k <= 3; ++k)
            if (mask >> (3 + k) & 1)
                s.steps[s.count++] = int8_t(-k);
        s.minusCount = s.count;
        for (int k = 1; k <= 3; ++k)
            if (mask >> (4 - k) & 1)
                s.steps[s.count++] = int8_t(k);
    }
    return table;
}

constexpr std::array<SupportSteps, 256> SUPPORT_STEPS = BuildSupportSteps();

static_assert(SUPPORT_STEPS[255].count == 6 && SUPPORT_STEPS[255].minusCount == 3);
static_assert(SUPPORT_STEPS[0x81].count == 0);  // only the distance-4 bits
static_assert(SUPPORT_STEPS[0x14].steps[0] == -1 && SUPPORT_STEPS[0x14].steps[1] == 2);

// One line through a listed cell as colour C sees it: its level and its support cells.
struct SupportLine {
    int     level;
    int     count;
    int     minusCount;
    int16_t cells[8];  // the cells past the count are the listed cell itself
};

// Reads the line of colour C through the cell; false (and nothing filled) when its level lies
// outside lowest .. open one, where the marking skips it.
template<Colour C>
bool LineThrough(Engine& e, int cell, int direction, int lowest, SupportLine& line) {
    const int code = LineCodes<C>(e)[cell][direction];
    line.level     = Level(e.ClassTable[code]);
    if (line.level < lowest || line.level > OPEN_ONE)
        return false;
    const SupportSteps& s    = SUPPORT_STEPS[RaiseSquares<C>(e)[code]];
    const int           step = e.DirectionStep[direction];
    line.count               = s.count;
    line.minusCount          = s.minusCount;
    // All eight, whatever the count, side by side: unused steps are 0, so the cells past the
    // count are the cell itself and are never read.
#if defined(__SSE2__)
    const __m128i steps8  = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.steps));
    const __m128i steps16 = _mm_srai_epi16(_mm_unpacklo_epi8(_mm_setzero_si128(), steps8), 8);
    const __m128i cells   = _mm_add_epi16(
          _mm_mullo_epi16(steps16, _mm_set1_epi16(int16_t(step))), _mm_set1_epi16(int16_t(cell)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.cells), cells);
#else
    for (int i = 0; i < 8; ++i)
        line.cells[i] = int16_t(cell + s.steps[i] * step);
#endif
    // A raise square never lies beyond an opponent stone or the edge, so it is on the board.
    for (int i = 0; i < 8; ++i)
        assert(line.cells[i] >= 0 && line.cells[i] < CELL_NB);
    return true;
}

uint16_t MarkOf(const Engine& e, int cell) { return uint16_t(e.CandidateMark[cell]); }

// Marks wrap in 16 bits: computed in int, narrowed deliberately.
void AddToMark(Engine& e, int cell, int32_t weight) {
    e.CandidateMark[cell] = int16_t(MarkOf(e, cell) + weight);
}

void AddDefence(Engine& e, int cell, int32_t weight) {
    AddToMark(e, cell, weight);
    e.DefenceShare[cell] = uint16_t(e.DefenceShare[cell] + weight);
}

// Per-level weights of one marking, filled for the levels it reads.
using LevelWeights = std::array<int32_t, 10>;

// The point where the four at `cell` becomes five: the first raise square of its strongest line.
template<Colour Us>
int FivePointOf(Engine& e, int cell) {
    const Profile& profile   = CurrentProfile<Us>(e, cell);
    const int      direction = profile.Direction[0];
    const int      mask      = RaiseSquares<Us>(e)[LineCodes<Us>(e)[cell][direction]];
    const int      fivePoint = cell + e.MaskOffsets[1][mask][direction];
    assert(fivePoint >= 0 && fivePoint < CELL_NB);
    return fivePoint;
}

// Five-point correction: a support cell within three steps of the five point of a four, on an
// open-one line of that point, gives back a third of the open-one weight (truncated toward zero).
template<Colour Us>
void CorrectNearFivePoint(Engine& e, int fivePoint, int supportCell, int32_t openOneWeight) {
    const CellRelationEntry relation = CellRelation(e, fivePoint, supportCell);
    if (relation.distance < -3 || relation.distance > 3)
        return;
    if (Level(e.ClassTable[LineCodes<Us>(e)[fivePoint][relation.direction]]) == OPEN_ONE)
        AddToMark(e, supportCell, -(openOneWeight / 3));
}

// The lowest own line level the four-support marking reads.
template<Colour Us>
constexpr int FourSupportLowestLevel() {
    if constexpr (Us == BLACK)
        return 5;  // Deliberate: Black's form starts at open twos.
    else
        return 3;  // Deliberate: White's form already at open threes.
}

// Whether the support cells of an own line of this level count for the four cell's best mark.
template<Colour Us>
constexpr bool CountsForFourSupportBest(int level) {
    if constexpr (Us == BLACK)
        return level == 5;  // Deliberate: Black's form counts open-two lines only.
    else
        return level <= 5;  // Deliberate: White's form counts open threes to open twos.
}

}  // namespace

// Opponent open threes: weight on the already marked cells that would extend their lines.
template<Colour Us>
void MarkThreeDefence(Engine& e) {
    constexpr Colour Them = Opponent(Us);
    LevelWeights     weight{};
    for (int level = 4; level <= OPEN_ONE; ++level)
        weight[level] = e.LevelWeight[level];

    const int16_t* list = e.ThreatLists[OPP_OPEN_THREE];
    for (int i = 1; i <= list[0]; ++i) {
        for (int d = 0; d < DIRECTION_NB; ++d) {
            SupportLine line;
            if (!LineThrough<Them>(e, list[i], d, 4, line))
                continue;
            for (int k = 0; k < line.count; ++k)
                if (e.CandidateMark[line.cells[k]] != 0)
                    AddDefence(e, line.cells[k], weight[line.level]);
        }
    }
}

// Opponent fours: weight on the cells that would extend their lines; below the limit also on
// cells that carry no mark yet.
template<Colour Us>
void MarkFourDefence(Engine& e, int32_t limit) {
    constexpr Colour Them = Opponent(Us);
    LevelWeights     weight{};
    for (int level = 3; level <= OPEN_ONE; ++level)
        weight[level] = e.LevelWeight[level - 2] - e.LevelWeight[6];

    const int16_t* list = e.ThreatLists[OPP_FOUR];
    for (int i = 1; i <= list[0]; ++i) {
        const int cell = list[i];
        if constexpr (Us == BLACK) {
            // Deliberate: only Black's form makes the opponent's four point itself a candidate.
            AddToMark(e, cell, 1);
        }
        for (int d = 0; d < DIRECTION_NB; ++d) {
            SupportLine line;
            if (!LineThrough<Them>(e, cell, d, 3, line))
                continue;
            for (int k = 0; k < line.count; ++k)
                if (e.CandidateMark[line.cells[k]] != 0 || line.level <= limit)
                    AddDefence(e, line.cells[k], weight[line.level]);
        }
    }
}

// Own open threes: the cell itself, plus weight on the cells that would extend its other lines;
// the cell gains half the best mark among the cells of its three and open-two lines.
template<Colour Us>
void MarkThreeSupport(Engine& e) {
    LevelWeights weight{};
    for (int level = 4; level <= OPEN_ONE; ++level)
        weight[level] = 2 * e.LevelWeight[level];

    const int16_t* list = e.ThreatLists[OWN_OPEN_THREE];
    for (int i = 1; i <= list[0]; ++i) {
        const int cell = list[i];
        AddToMark(e, cell, 1);
        int32_t best = 0;
        for (int d = 0; d < DIRECTION_NB; ++d) {
            SupportLine line;
            if (!LineThrough<Us>(e, cell, d, 4, line))
                continue;
            for (int k = 0; k < line.count; ++k) {
                const int x = line.cells[k];
                if constexpr (Us == BLACK) {
                    // Deliberate: Black turns unmarked cells into candidates (mark 1), except on
                    // open-two lines, which add no weight either (they still count for best).
                    if (e.CandidateMark[x] == 0) {
                        if (line.level != 5)
                            e.CandidateMark[x] = 1;
                        continue;
                    }
                    if (line.level != 5)
                        AddToMark(e, x, weight[line.level]);
                } else {
                    // Deliberate: White leaves unmarked cells alone and adds weight at every level.
                    if (e.CandidateMark[x] == 0)
                        continue;
                    AddToMark(e, x, weight[line.level]);
                }
                if (line.level <= 5)
                    best = std::max<int32_t>(best, MarkOf(e, x));
            }
        }
        AddToMark(e, cell, best / 2);
    }
}

// Own fours: the cell itself, plus weight on the cells that would extend its other lines, one
// side of a line at a time; below the limit also on cells that carry no mark yet.
template<Colour Us>
void MarkFourSupport(Engine& e, int32_t limit) {
    LevelWeights weight{};
    for (int level = 3; level <= OPEN_ONE; ++level)
        weight[level] = 2 * (e.LevelWeight[level - 2] - e.LevelWeight[level]) - 5;
    const int32_t openOneWeight = weight[OPEN_ONE];
    // A side that already holds a cell marked exactly 1 gets this weight on weak lines instead.
    const int32_t markedSideWeight = e.ThreatBonus - SUPPORT_DISCOUNT;

    const int16_t* list = e.ThreatLists[OWN_FOUR];
    for (int i = 1; i <= list[0]; ++i) {
        const int cell = list[i];
        if (e.CandidateMark[cell] == 0)
            e.CandidateMark[cell] = 1;
        int32_t best      = 0;
        int     fivePoint = -1;  // found when a support cell first needs it
        for (int d = 0; d < DIRECTION_NB; ++d) {
            SupportLine line;
            if (!LineThrough<Us>(e, cell, d, FourSupportLowestLevel<Us>(), line))
                continue;
            const bool countsForBest = CountsForFourSupportBest<Us>(line.level);
            // The minus side (cells [0, minusCount)) first, then the plus side.
            const int bounds[3] = {0, line.minusCount, line.count};
            for (int side = 0; side < 2; ++side) {
                int32_t sideWeight = weight[line.level];
                if (line.level >= 6)
                    for (int k = bounds[side]; k < bounds[side + 1]; ++k)
                        if (e.CandidateMark[line.cells[k]] == 1) {
                            sideWeight = markedSideWeight;
                            break;
                        }
                for (int k = bounds[side]; k < bounds[side + 1]; ++k) {
                    const int x = line.cells[k];
                    if (e.CandidateMark[x] != 0 || line.level <= limit) {
                        AddToMark(e, x, sideWeight);
                        if (sideWeight == openOneWeight) {
                            if (fivePoint < 0)
                                fivePoint = FivePointOf<Us>(e, cell);
                            CorrectNearFivePoint<Us>(e, fivePoint, x, openOneWeight);
                        }
                    }
                    if (countsForBest)
                        best = std::max<int32_t>(best, MarkOf(e, x));
                }
            }
        }
        AddToMark(e, cell, best / 2);
    }
}

template void MarkThreeDefence<BLACK>(Engine&);
template void MarkThreeDefence<WHITE>(Engine&);
template void MarkFourDefence<BLACK>(Engine&, int32_t);
template void MarkFourDefence<WHITE>(Engine&, int32_t);
template void MarkThreeSupport<BLACK>(Engine&);
template void MarkThreeSupport<WHITE>(Engine&);
template void MarkFourSupport<BLACK>(Engine&, int32_t);
template void MarkFourSupport<WHITE>(Engine&, int32_t);

void MarkThreeDefenceBlack(Engine& e) { MarkThreeDefence<BLACK>(e); }

void MarkThreeDefenceWhite(Engine& e) { MarkThreeDefence<WHITE>(e); }

void MarkFourDefenceBlack(Engine& e, int32_t limit) { MarkFourDefence<BLACK>(e, limit); }

void MarkFourDefenceWhite(Engine& e, int32_t limit) { MarkFourDefence<WHITE>(e, limit); }

void MarkThreeSupportBlack(Engine& e) { MarkThreeSupport<BLACK>(e); }

void MarkThreeSupportWhite(Engine& e) { MarkThreeSupport<WHITE>(e); }

void MarkFourSupportBlack(Engine& e, int32_t limit) { MarkFourSupport<BLACK>(e, limit); }

void MarkFourSupportWhite(Engine& e, int32_t limit) { MarkFourSupport<WHITE>(e, limit); }

}  // namespace pentad
