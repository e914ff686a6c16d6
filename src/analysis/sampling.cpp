// Evaluation sampling: the top-four picker, the candidate sampling of quiet nodes (widening and
// markings) and the top-four valuation of sampled leaves.

#include "analysis/sampling.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "analysis/analysis_frame.h"
#include "analysis/cell_masks.h"
#include "analysis/markings.h"
#include "analysis/threat_lists.h"

namespace pentad {

namespace {

// The widening runs only below this many scanned cells, and its cycle bound is (51 - count) / 4.
constexpr int WIDENING_LIMIT = 47;
constexpr int WIDENING_SPAN  = 51;

// For widening cycle r: 1 picks by the own cell scores, 0 by the opponent's.
constexpr int32_t SampleSideOrder[16] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

// At most 51 / 4 cycles run, so the order table is never read past its end; and the widening
// adds at most four cells a cycle to at most 47, so every cell it zeroes fits in ScannedCells
// (and is restored from there).
static_assert(WIDENING_SPAN / 4 < 16);
static_assert(WIDENING_LIMIT + 4 * (WIDENING_SPAN / 4) < SCANNED_CAPACITY);

constexpr int MARK_LIMIT = 7;  // the sampling's markings may create marks up to open-one lines

// The lowest of the best scores of the four classes of cells equal modulo 4 (read as unsigned
// 16-bit): four different cells reach it. Found without a branch.
template<class Score>
uint16_t ReachedByFour(const Score* scores) {
    static_assert(sizeof(Score) == 2);
#if defined(__SSE2__)
    // SSE2 has no unsigned 16-bit maximum: with the top bit flipped, the signed maximum orders
    // as the unsigned one. Two running maxima halve the chain of dependent steps.
    const __m128i flip  = _mm_set1_epi16(int16_t(0x8000));
    __m128i       best0 = flip, best1 = flip;  // flipped 0
    for (int base = 0; base < CELL_NB; base += 16) {
        best0 = _mm_max_epi16(best0, _mm_xor_si128(detail::Load8(scores + base), flip));
        best1 = _mm_max_epi16(best1, _mm_xor_si128(detail::Load8(scores + base + 8), flip));
    }
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(lanes), _mm_xor_si128(_mm_max_epi16(best0, best1), flip));
    uint16_t low = 0xFFFF;
    for (int i = 0; i < 4; ++i)
        low = std::min(low, std::max(lanes[i], lanes[i + 4]));
    return low;
#else
    uint16_t best[4] = {};
    for (int base = 0; base < CELL_NB; base += 4)
        for (int i = 0; i < 4; ++i)
            best[i] = std::max(best[i], uint16_t(scores[base + i]));
    return *std::min_element(best, best + 4);
#endif
}

template<class Score>
void PickTopFourOf(Engine& e, const Score* scores) {
    // The pass starts from the highest bar that still lets the best four cells through: four
    // cells are known to reach `reached`, so the best four all do. Fewer cells are inserted on
    // the way, and each insertion was often mispredicted.
    const uint16_t reached = ReachedByFour(scores);
    const uint16_t bar     = reached > e.MinPickScore ? uint16_t(reached - 1) : e.MinPickScore;
    // Kept in locals while the cells are read: the score array may be one of the engine's.
    uint16_t value[4];
    int16_t  cells[4];
    for (int k = 0; k < 4; ++k) {
        value[k] = bar;
        cells[k] = e.TopFourCells[k];  // left as they were where no cell is placed
    }
    for (int base = 0; base < CELL_NB; base += CELL_WORD) {
        // Every chunk is tested against the starting bar, so the tests do not wait for the
        // insertions before them; few cells pass it, and those below the risen bar are skipped.
        const uint64_t above =
            ChunkBits(base, [scores, bar](int chunk) { return CellsAbove(scores + chunk, bar); });
        for (uint64_t bits = above; bits != 0; bits &= bits - 1) {
            const int      c = base + std::countr_zero(bits);
            const uint16_t s = uint16_t(scores[c]);
            if (s <= value[3])
                continue;
            // Strictly greater: an equal score ranks below, so ties go to the lower cell.
            int k = 3;
            while (k > 0 && s > value[k - 1]) {
                value[k] = value[k - 1];
                cells[k] = cells[k - 1];
                --k;
            }
            value[k] = s;
            cells[k] = int16_t(c);
        }
    }
    for (int k = 0; k < 4; ++k) {
        e.TopFourValues[k] = value[k];
        e.TopFourCells[k]  = cells[k];
    }
}

// Moves the `take` largest of n distinct keys to the front, in no particular order. A quickselect
// whose partitions decide by conditional moves: a partial sort's comparisons of similar marks
// went either way and were often mispredicted.
void MoveLargestToFront(uint32_t* keys, int n, int take) {
    uint32_t parted[CELL_NB];
    int      lo = 0, hi = n;  // keys[0, lo) are taken; the rest of the take lie in [lo, hi)
    while (lo < take && take < hi) {
        const uint32_t a = keys[lo], b = keys[lo + (hi - lo) / 2], c = keys[hi - 1];
        const uint32_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        // Larger keys from the front, smaller from the back; the pivot goes between them.
        int front = 0, back = hi - lo - 1;
        for (int i = lo; i < hi; ++i) {
            const uint32_t key = keys[i];
            parted[front]      = key;
            parted[back]       = key;
            front += key > pivot;
            back -= key < pivot;
        }
        parted[front] = pivot;
        std::copy(parted, parted + (hi - lo), keys + lo);
        const int larger = lo + front;  // keys[lo, larger) exceed the pivot
        if (larger >= take)
            hi = larger;
        else
            lo = larger + 1;  // the larger keys and the pivot are all taken
    }
}

bool IsFilled(const Engine& e, int slot) { return e.TopFourValues[slot] > e.MinPickScore; }

// Step 1 of the candidate sampling: classifies the best-scored cells that the scan left out,
// four at a time, alternating between the two sides' cell scores.
template<Colour Us>
void WidenScan(Engine& e) {
    constexpr Colour Them       = Opponent(Us);
    auto&            ownScores  = CellScores<Us>(e);
    auto&            themScores = CellScores<Them>(e);

    // Scanned cells drop out of the picks; the scan saved their scores.
    for (int i = 1; i <= e.ScannedCells[0]; ++i) {
        const int cell   = e.ScannedCells[i];
        ownScores[cell]  = 0;
        themScores[cell] = 0;
    }

    for (int r = 0;; ++r) {
        PickTopFourOf(e, SampleSideOrder[r] ? ownScores : themScores);
        int filled = 0;
        while (filled < 4 && IsFilled(e, filled))
            ++filled;
        for (int k = 0; k < filled; ++k) {
            const int cell = e.TopFourCells[k];
            ClassifyOwn<Us>(e, cell);
            // Classified cells are in ScannedCells with their scores saved; zero them so that
            // later cycles skip them.
            ownScores[cell]  = 0;
            themScores[cell] = 0;
        }
        for (int k = 0; k < filled; ++k)
            ClassifyOpponent<Us>(e, e.TopFourCells[k]);
        // Truncating division: with more than 51 cells the bound is 0 and no cycle follows.
        if (r + 1 >= (WIDENING_SPAN - e.ScannedCells[0]) / 4)
            break;
    }

    for (int i = 1; i <= e.ScannedCells[0]; ++i) {
        const int cell   = e.ScannedCells[i];
        ownScores[cell]  = SavedScores<Us>(e)[cell];
        themScores[cell] = SavedScores<Them>(e)[cell];
    }
}

}  // namespace

void PickTopFour(Engine& e, const uint16_t* scores) { PickTopFourOf(e, scores); }

void PickTopFour(Engine& e, const int16_t* scores) { PickTopFourOf(e, scores); }

template<Colour Us>
void SampleCandidates(Engine& e) {
    // Step 1. Widening, only when the scan classified few cells.
    if (e.ScannedCells[0] <= WIDENING_LIMIT)
        WidenScan<Us>(e);

    // Step 2. Marking: own fours, open threes and double open threes are candidates first.
    for (const int list : {OWN_FOUR, OWN_OPEN_THREE, OWN_DOUBLE_THREE})
        for (int i = 1; i <= e.ThreatLists[list][0]; ++i)
            if (e.CandidateMark[e.ThreatLists[list][i]] == 0)
                e.CandidateMark[e.ThreatLists[list][i]] = 1;

    // The markings read each other's marks, so their order matters.
    MarkThreeDefence<Us>(e);
    if constexpr (Us == BLACK) {
        MarkFourSupport<Us>(e, MARK_LIMIT);
        MarkThreeSupport<Us>(e);
    } else {
        // Deliberate: White supports its open threes before its fours.
        MarkThreeSupport<Us>(e);
        MarkFourSupport<Us>(e, MARK_LIMIT);
    }
    MarkFourDefence<Us>(e, MARK_LIMIT);

    // Every classified cell stays a candidate.
    for (int i = 1; i <= e.ScannedCells[0]; ++i) {
        const int cell        = e.ScannedCells[i];
        e.CandidateMark[cell] = int16_t(uint16_t(e.CandidateMark[cell]) + 1);
    }
}

template<Colour Us>
void TopFourSample(Engine& e) {
    constexpr Colour Them       = Opponent(Us);
    const auto&      ownScores  = CellScores<Us>(e);
    const auto&      themScores = CellScores<Them>(e);
    const auto       count      = [&e](int list) { return int32_t(e.ThreatLists[list][0]); };

    // Step 1. A marked cell is ordered by its mark plus both cell scores (16-bit wrap); branch-free
    // so that it vectorises. Then the cells above the floor are collected, keyed so that a larger
    // key is a higher value or, for equal values, the lower cell.
    int16_t* mark = e.CandidateMark;
    for (int c = 0; c < CELL_NB; ++c) {
        const uint16_t m      = uint16_t(mark[c]);
        const uint16_t marked = uint16_t(-int(m != 0));  // all ones for a marked cell
        mark[c]               = int16_t(m + (uint16_t(ownScores[c] + themScores[c]) & marked));
    }
    uint32_t       keys[CELL_NB];
    int            n     = 0;
    const uint16_t floor = e.MinPickScore;
    for (int base = 0; base < CELL_NB; base += CELL_WORD) {
        const uint64_t above =
            ChunkBits(base, [mark, floor](int chunk) { return CellsAbove(mark + chunk, floor); });
        for (uint64_t bits = above; bits != 0; bits &= bits - 1) {
            const int c = base + std::countr_zero(bits);
            keys[n++]   = uint32_t(uint16_t(mark[c])) << 16 | uint32_t(CELL_NB - 1 - c);
        }
    }

    // Step 2. List terms and the four counts.
    const int32_t listTerm = 100 * (count(OWN_DOUBLE_THREE) - count(OPP_DOUBLE_THREE))
                           + 10 * (count(OWN_THREE_OPEN_TWO) - count(OPP_THREE_OPEN_TWO))
                           + 5 * (count(OWN_TWO_OPEN_TWOS) - count(OPP_TWO_OPEN_TWOS));
    int32_t own  = -e.FourCountWeight * count(OWN_FOUR);
    int32_t them = -e.FourCountWeight * count(OPP_FOUR);

    // Step 3. The best marked cells, at most SamplingCap of them: the cells repeated PickTopFour
    // passes would take (a taken cell drops to 0, the others keep their values). Each taken cell
    // only adds to the two sums and has its own mark cleared, so the order of taking does not
    // matter: one selection finds them, without sorting. TopFourCells and TopFourValues are left
    // alone; nothing reads them after the valuation.
    const int take = std::clamp<int32_t>(e.SamplingCap, 0, n);
    MoveLargestToFront(keys, n, take);
    for (int i = 0; i < take; ++i) {
        const int cell = CELL_NB - 1 - int(keys[i] & 0xFFFF);
        own += uint16_t(mark[cell]) - themScores[cell] - 2 * e.DefenceShare[cell];
        them += themScores[cell];
        mark[cell] = 0;
    }

    // Step 4. Windows held by one side alone count 16 each.
    e.NodeValue = own - them + listTerm + 16 * (OnlyWindows<Us>(e) - OnlyWindows<Them>(e));
}

template void SampleCandidates<BLACK>(Engine&);
template void SampleCandidates<WHITE>(Engine&);
template void TopFourSample<BLACK>(Engine&);
template void TopFourSample<WHITE>(Engine&);

void SampleCandidatesBlack(Engine& e) { SampleCandidates<BLACK>(e); }

void SampleCandidatesWhite(Engine& e) { SampleCandidates<WHITE>(e); }

void TopFourSampleBlack(Engine& e) { TopFourSample<BLACK>(e); }

void TopFourSampleWhite(Engine& e) { TopFourSample<WHITE>(e); }

}  // namespace pentad
