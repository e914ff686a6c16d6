// The lean board: its upkeep as stones come and go, and its recomputation from the stones.

#include "pvs/pattern_board.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "board/geometry.h"

namespace pentad {

namespace {

constexpr int DX[DIRECTION_NB] = {1, 1, 0, -1};
// A direction's place in the index of four patterns.
constexpr int QUAD_WEIGHT[DIRECTION_NB] = {LINE_PATTERN_NB * LINE_PATTERN_NB * LINE_PATTERN_NB,
    LINE_PATTERN_NB* LINE_PATTERN_NB, LINE_PATTERN_NB, 1};
constexpr int DY[DIRECTION_NB]          = {0, 1, 1, 1};

bool OnBoard(int x, int y, int size) { return x >= 0 && y >= 0 && x < size && y < size; }

// The neighbourhood of a stone: the square of three around it and the cells four away along
// its lines.
bool InNeighbourhood(int dx, int dy) {
    const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    if (ax == 0 && ay == 0)
        return false;
    if (ax <= 3 && ay <= 3)
        return true;
    return (ax == 4 || ay == 4) && (ax == 0 || ay == 0 || ax == ay);
}

struct Offset {
    int8_t dx, dy;
};

struct Neighbourhood {
    Offset offsets[64];
    int    count = 0;
};

// Per board size and cell, the cells of its neighbourhood on the board.
struct NeighbourhoodMasks {
    CellSet of[BOARD_SIZE - MIN_BOARD_SIZE + 1][CELL_NB];
};

const NeighbourhoodMasks& Masks();

const Neighbourhood& NeighbourOffsets() {
    static const Neighbourhood hood = [] {
        Neighbourhood n;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (InNeighbourhood(dx, dy))
                    n.offsets[n.count++] = Offset{int8_t(dx), int8_t(dy)};
        return n;
    }();
    return hood;
}

const NeighbourhoodMasks& Masks() {
    static const std::unique_ptr<NeighbourhoodMasks> masks = [] {
        auto                 m    = std::make_unique<NeighbourhoodMasks>();
        const Neighbourhood& hood = NeighbourOffsets();
        for (int size = MIN_BOARD_SIZE; size <= BOARD_SIZE; ++size)
            for (int cell = 0; cell < CELL_NB; ++cell)
                for (int k = 0; k < hood.count; ++k) {
                    const int nx = XOf(cell) + hood.offsets[k].dx,
                              ny = YOf(cell) + hood.offsets[k].dy;
                    if (OnBoard(nx, ny, size))
                        m->of[size - MIN_BOARD_SIZE][cell].Add(CellOf(nx, ny));
                }
        return m;
    }();
    return *masks;
}

constexpr uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Built at compile time: a key costs a load, with no check of a first use.
struct StoneKeys {
    uint64_t of[2][CELL_NB];
};

constexpr StoneKeys MakeStoneKeys() {
    StoneKeys k{};
    for (int s = 0; s < 2; ++s)
        for (int i = 0; i < CELL_NB; ++i)
            k.of[s][i] = SplitMix(uint64_t(s * CELL_NB + i) + 0x5EED);
    return k;
}

constexpr StoneKeys STONE_KEYS = MakeStoneKeys();

}  // namespace

uint64_t StoneKey(Colour c, int cell) { return STONE_KEYS.of[Side(c)][cell]; }

uint64_t PatternBoard::KeyAfter(int cell) const { return key ^ StoneKey(toMove, cell); }

void PatternBoard::Reset(int boardSize, const EvalWeights& w) {
    size       = std::clamp(boardSize, MIN_BOARD_SIZE, BOARD_SIZE);
    stoneCount = 0;
    toMove     = BLACK;
    key        = 0;
    weights    = &w;
    std::memset(threatCount, 0, sizeof threatCount);
    std::memset(ownSum, 0, sizeof ownSum);
    std::memset(otherSum, 0, sizeof otherSum);
    masks        = Masks().of[size - MIN_BOARD_SIZE];
    linePatterns = LinePatternTable();
    codeTables   = &CellCodes();
    std::memset(lineCode, 0, sizeof lineCode);
    std::memset(forwardSpan, 0, sizeof forwardSpan);
    std::memset(backwardSpan, 0, sizeof backwardSpan);
    candidates = CellSet{};
    empty      = CellSet{};
    for (auto& perColour : threatCells)
        for (auto& set : perColour)
            set = CellSet{};
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const int x = XOf(cell), y = YOf(cell);
        stone[cell] = OnBoard(x, y, size) ? EMPTY : OFF_BOARD;
        if (stone[cell] == OFF_BOARD)
            continue;
        empty.Add(cell);
        for (int d = 0; d < DIRECTION_NB; ++d) {
            int forward = 0, backward = 0;
            while (
                forward < 4 && OnBoard(x + (forward + 1) * DX[d], y + (forward + 1) * DY[d], size))
                ++forward;
            while (backward < 4
                   && OnBoard(x - (backward + 1) * DX[d], y - (backward + 1) * DY[d], size))
                ++backward;
            forwardSpan[cell][d]  = uint8_t(forward);
            backwardSpan[cell][d] = uint8_t(backward);
            // The first cell beyond an edge counts as a stone of the other colour in both views.
            int edge = 0;
            if (forward < 4)
                edge += 2 * DigitWeight[3 - forward];
            if (backward < 4)
                edge += 2 * DigitWeight[4 + backward];
            lineCode[0][cell][d] = lineCode[1][cell][d] = uint16_t(edge);
        }
        Refresh(cell);
        Count(cell);
    }
}

void PatternBoard::Refresh(int cell) {
    const uint8_t* table = linePatterns;
    const auto&    codes = *codeTables;
    for (int s = 0; s < 2; ++s) {
        uint8_t* p = pattern[s][cell];
        for (int d = 0; d < DIRECTION_NB; ++d)
            p[d] = table[lineCode[s][cell][d]];
        quad[s][cell]   = uint16_t(PatternQuad(p[0], p[1], p[2], p[3]));
        code[s][cell]   = codes.code[quad[s][cell]];
        threat[s][cell] = codes.threat[code[s][cell]];
    }
}

// Cells without a threat are not kept in a set: nothing asks for them, and most cells have none.
// Inlined: it runs for every class change of every stone put and taken.
[[gnu::always_inline]] inline void PatternBoard::MoveClass(int s, int cell, int from, int to) {
    if (from != T_NONE) {
        threatCells[s][from].Remove(cell);
        --threatCount[s][from];
    }
    if (to != T_NONE) {
        threatCells[s][to].Add(cell);
        ++threatCount[s][to];
    }
}

void PatternBoard::Forget(int cell) {
    for (int s = 0; s < 2; ++s) {
        ownSum[s] -= weights->own[code[s][cell]];
        otherSum[s] -= weights->other[code[s][cell]];
        MoveClass(s, cell, threat[s][cell], T_NONE);
    }
}

void PatternBoard::Count(int cell) {
    for (int s = 0; s < 2; ++s) {
        ownSum[s] += weights->own[code[s][cell]];
        otherSum[s] += weights->other[code[s][cell]];
        MoveClass(s, cell, T_NONE, threat[s][cell]);
    }
}

template<bool Putting>
void PatternBoard::UpdateLines(int cell, Colour c) {
    const int      own = Side(c), opp = 1 - own;
    const uint8_t* table = linePatterns;
    const auto&    codes = *codeTables;
    for (int d = 0; d < DIRECTION_NB; ++d) {
        const int step  = DIRECTION_STEP[d];
        auto      visit = [&](int n, int weight) {
            if constexpr (Putting) {
                lineCode[own][n][d] = uint16_t(lineCode[own][n][d] + weight);
                lineCode[opp][n][d] = uint16_t(lineCode[opp][n][d] + 2 * weight);
            } else {
                lineCode[own][n][d] = uint16_t(lineCode[own][n][d] - weight);
                lineCode[opp][n][d] = uint16_t(lineCode[opp][n][d] - 2 * weight);
            }
            if (stone[n] != EMPTY)
                return;
            // Only direction d of the cell changed, and often not even its pattern.
            for (int s = 0; s < 2; ++s) {
                uint8_t*      p          = pattern[s][n];
                const uint8_t newPattern = table[lineCode[s][n][d]];
                if (newPattern == p[d])
                    continue;
                quad[s][n] = uint16_t(quad[s][n] + (newPattern - p[d]) * QUAD_WEIGHT[d]);
                p[d]       = newPattern;
                const int oldCode = code[s][n];
                const int newCode = codes.code[quad[s][n]];
                code[s][n]        = uint16_t(newCode);
                ownSum[s] += weights->own[newCode] - weights->own[oldCode];
                otherSum[s] += weights->other[newCode] - weights->other[oldCode];
                const int oldThreat = threat[s][n], newThreat = codes.threat[newCode];
                if (oldThreat != newThreat) {
                    threat[s][n] = uint8_t(newThreat);
                    MoveClass(s, n, oldThreat, newThreat);
                }
            }
        };
        // The stone lies k steps behind a cell ahead of it (its digit 3 + k) and k steps ahead
        // of a cell behind it (digit 4 - k).
        for (int k = 1; k <= forwardSpan[cell][d]; ++k)
            visit(cell + k * step, DigitWeight[3 + k]);
        for (int k = 1; k <= backwardSpan[cell][d]; ++k)
            visit(cell - k * step, DigitWeight[4 - k]);
    }
}

void PatternBoard::Put(int cell) {
    const Colour c = toMove;
    Forget(cell);
    stone[cell] = uint8_t(c);
    key ^= StoneKey(c, cell);
    moves[stoneCount++] = int16_t(cell);
    UpdateLines<true>(cell, c);
    // The cells near the stones, as they were before this one, come back when it is taken.
    nearBefore[stoneCount - 1] = candidates;
    empty.Remove(cell);
    const CellSet& hood = masks[cell];
    for (int w = 0; w < CellSet::WORD_NB; ++w)
        candidates.words[w] = (candidates.words[w] | hood.words[w]) & empty.words[w];
    toMove = Opponent(c);
}

void PatternBoard::Take() {
    const int    cell = moves[--stoneCount];
    const Colour c    = Colour(stone[cell]);
    stone[cell]       = EMPTY;
    key ^= StoneKey(c, cell);
    UpdateLines<false>(cell, c);
    // The cell's patterns, codes and classes stayed as they were while it held the stone (only
    // empty cells' change): it only comes back into the sums and sets.
    Count(cell);
    empty.Add(cell);
    candidates = nearBefore[stoneCount];
    toMove     = c;
}

bool PatternBoard::IsConsistent() const {
    PatternBoard fresh;
    fresh.Reset(size, *weights);
    bool ok = true;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (stone[cell] == OFF_BOARD)
            continue;
        const int x = XOf(cell), y = YOf(cell);
        // Line codes straight from the stones, in both views.
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < DIRECTION_NB; ++d) {
                int expected = 0;
                for (int i = 0; i < 8; ++i) {
                    int       k  = DigitOffset[i];
                    const int nx = x + k * DX[d], ny = y + k * DY[d];
                    int       digit = 0;
                    if (OnBoard(nx, ny, size)) {
                        const int st = stone[CellOf(nx, ny)];
                        digit        = st == EMPTY ? 0 : st == s + 1 ? 1 : 2;
                    } else {
                        // Only the first cell beyond the edge counts.
                        const int back = k > 0 ? k - 1 : k + 1;
                        digit          = OnBoard(x + back * DX[d], y + back * DY[d], size) ? 2 : 0;
                    }
                    expected += digit * DigitWeight[i];
                }
                ok &= lineCode[s][cell][d] == expected;
            }
        int near = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (InNeighbourhood(dx, dy) && OnBoard(x + dx, y + dy, size)
                    && stone[CellOf(x + dx, y + dy)] != EMPTY)
                    ++near;
        ok &= candidates.Has(cell) == (stone[cell] == EMPTY && near > 0);
        ok &= empty.Has(cell) == (stone[cell] == EMPTY);
    }
    // Patterns, codes and classes of the empty cells from the recomputed codes.
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (stone[cell] != EMPTY)
            continue;
        std::memcpy(fresh.lineCode[0][cell], lineCode[0][cell], sizeof lineCode[0][cell]);
        std::memcpy(fresh.lineCode[1][cell], lineCode[1][cell], sizeof lineCode[1][cell]);
        fresh.Refresh(cell);
    }
    int32_t  own[2] = {0, 0}, other[2] = {0, 0};
    int16_t  counts[2][THREAT_CLASS_NB] = {};
    uint64_t expectedKey                = 0;
    for (int cell = 0; cell < CELL_NB; ++cell) {
        if (stone[cell] == BLACK || stone[cell] == WHITE)
            expectedKey ^= StoneKey(Colour(stone[cell]), cell);
        if (stone[cell] != EMPTY)
            continue;
        for (int s = 0; s < 2; ++s) {
            ok &= std::memcmp(pattern[s][cell], fresh.pattern[s][cell], DIRECTION_NB) == 0;
            ok &= code[s][cell] == fresh.code[s][cell] && threat[s][cell] == fresh.threat[s][cell];
            own[s] += weights->own[code[s][cell]];
            other[s] += weights->other[code[s][cell]];
            if (threat[s][cell] != T_NONE)
                ++counts[s][threat[s][cell]];
            for (int cls = T_NONE + 1; cls < THREAT_CLASS_NB; ++cls)
                ok &= threatCells[s][cls].Has(cell) == (cls == threat[s][cell]);
        }
    }
    for (int s = 0; s < 2; ++s) {
        ok &= own[s] == ownSum[s] && other[s] == otherSum[s];
        ok &= std::memcmp(counts[s], threatCount[s], sizeof counts[s]) == 0;
        for (int cls = 0; cls < THREAT_CLASS_NB; ++cls)
            ok &= threatCells[s][cls].Count() == threatCount[s][cls];
        ok &= threatCount[s][T_NONE] == 0;
    }
    ok &= expectedKey == key;
    return ok;
}

}  // namespace pentad
