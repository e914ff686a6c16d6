// The frame every analysis shares: start, width cap, classification scan, collection.

#include "analysis/analysis_frame.h"

#include <bit>
#include <cassert>
#include <limits>

#include "analysis/cell_masks.h"
#include "analysis/threat_lists.h"
#include "patterns/cell_summary.h"

namespace pentad {

namespace {

// The combined classes that also go to a side list (24/25 own, 26/27 opponent).
constexpr int CHAIN_FOUR_THREE = 24;  // a four whose follow-up is a three
constexpr int CHAIN_FOUR_TWO   = 25;  // a four whose follow-up is an open two

// The scan and the collection visit only the cells of a chunk that pass their test, in
// increasing order, so they do the same work in the same order as a cell-by-cell loop.

// Bit i set when cell base + i reaches the scan threshold for either side.
inline uint32_t QualifyingCells(const Engine& e, int base, int threshold) {
    return CellsAboveEither(
        e.CellScoreBlack + base, e.CellScoreWhite + base, uint16_t(threshold - 1));
}

// Ordering scores of sixteen cells: own score plus mark (16-bit wrap) where marked, else 0.
inline void ScoreMarkedCells(uint16_t* scores, const uint16_t* own, const int16_t* mark) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < CELL_CHUNK; i += 8) {
        const __m128i m   = detail::Load8(mark + i);
        const __m128i sum = _mm_add_epi16(detail::Load8(own + i), m);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(scores + i),
            _mm_andnot_si128(_mm_cmpeq_epi16(m, zero), sum));
    }
#else
    for (int i = 0; i < CELL_CHUNK; ++i)
        scores[i] = mark[i] != 0 ? uint16_t(own[i] + mark[i]) : uint16_t(0);
#endif
}

// Recomputes the profiles of colour C of the given cells (bits over base .. base + 63) that are
// not current.
template<Colour C>
void RefreshProfiles(Engine& e, int base, uint64_t cells) {
    uint8_t* valid = ProfileValid<C>(e);
    uint64_t stale =
        cells & ChunkBits(base, [valid](int chunk) { return CellsWithZeroByte(valid + chunk); });
    while (stale != 0) {
        int32_t batch[PROFILE_BATCH];
        int     n = 0;
        for (; stale != 0 && n < PROFILE_BATCH; stale &= stale - 1)
            batch[n++] = base + std::countr_zero(stale);
        RenewProfiles<C>(e, batch, n);
    }
}

// `count` is ScannedCells[0], or the scan's copy of it in a register: in memory, every cell's
// append waited for the store of the one before.
void AppendScanned(Engine& e, int cell, int32_t& count) {
    // A full list drops further cells: on a crowded board more than 255 cells can qualify.
    if (count >= SCANNED_CAPACITY - 1)
        return;
    e.ScannedCells[++count] = cell;
}

// The own pass of one cell; returns the rank list it went to. Inlined into the scan's loop.
template<Colour Us>
[[gnu::always_inline]] inline int ClassifyOwnCell(Engine& e, int cell, int32_t& scanned) {
    const Profile& profile = CurrentProfile<Us>(e, cell);
    TopClass<Us>(e)[cell]  = profile.Class[0];
    const int k            = profile.Combined;
    assert(e.Board[cell] == EMPTY);
    if (k == CHAIN_FOUR_THREE || k == CHAIN_FOUR_TWO)
        AppendToList(e, OWN_FOUR_CHAIN + (k - CHAIN_FOUR_THREE), cell);
    assert(e.OwnThreatRank[k] >= 1);
    const int list = e.OwnThreatRank[k] - 1;
    AppendToList(e, list, cell);
    AppendScanned(e, cell, scanned);
    // The sampling reads these copies of the scores of scanned empty cells.
    e.SavedScoreBlack[cell] = e.CellScoreBlack[cell];
    e.SavedScoreWhite[cell] = e.CellScoreWhite[cell];
    return list;
}

// The opponent pass of one cell, inlined into the scan's loop as well.
template<Colour Us>
[[gnu::always_inline]] inline void ClassifyOpponentCell(Engine& e, int cell) {
    constexpr Colour Them    = Opponent(Us);
    const Profile&   profile = CurrentProfile<Them>(e, cell);
    const int        k       = profile.Combined;
    assert(e.Board[cell] == EMPTY);
    if (k == CHAIN_FOUR_THREE || k == CHAIN_FOUR_TWO)
        AppendToList(e, OPP_FOUR_CHAIN + (k - CHAIN_FOUR_THREE), cell);
    assert(e.OpponentThreatRank[k] >= 1);
    AppendToList(e, e.OpponentThreatRank[k] - 1, cell);
}

}  // namespace

int32_t DeepBudgetClassWidth(const Engine& e, int64_t budget) {
    // Without thresholds or a base that makes classes grow, no further class can begin.
    if (e.BudgetBase < 2 || e.BudgetThresholds[BUDGET_CLASS_NB - 1] <= 0)
        return e.BudgetBase;
    int32_t width = CapTable[BUDGET_CLASS_NB - 1];
    // A threshold past the largest budget ends the classes before its product could overflow.
    for (int64_t threshold = e.BudgetThresholds[BUDGET_CLASS_NB - 1]; budget >= threshold;) {
        width += e.DeepWidthStep;
        if (threshold > std::numeric_limits<int64_t>::max() / e.BudgetBase)
            break;
        threshold *= e.BudgetBase;
    }
    return width;
}

void AppendToList(Engine& e, int list, int cell) {
    assert(list >= 0 && list < THREAT_LIST_NB);
    int16_t* cells = e.ThreatLists[list];
    if (cells[0] >= THREAT_LIST_CAPACITY - 1)
        return;  // full: drop the cell, never touch the next list
    cells[0]        = int16_t(cells[0] + 1);
    cells[cells[0]] = int16_t(cell);
}

template<Colour Us>
void StartAnalysis(Engine& e) {
    AnalysisRequest& req = e.Request;

    // Step 1. Empty results.
    req.Candidates[0] = 0;
    e.ScannedCells[0] = 0;
    e.ForcedFlag      = 0;
    e.WinFlag         = 0;
    e.ForcedCount     = 1;
    for (auto& list : e.ThreatLists)
        list[0] = 0;

    // Step 2. Width cap: the root is wide; deeper nodes by budget class, plus 3 near the root.
    if (req.Ply == 0) {
        req.MaxMoves = e.RootCandidateCap;
        return;
    }
    req.MaxMoves = BudgetClassWidth(e, req.Budget);
    if (req.Ply <= 2)
        req.MaxMoves += 3;
}

template<Colour Us>
void ClassifyOwn(Engine& e, int cell) {
    ClassifyOwnCell<Us>(e, cell, e.ScannedCells[0]);
}

template<Colour Us>
void ClassifyOpponent(Engine& e, int cell) {
    ClassifyOpponentCell<Us>(e, cell);
}

template<Colour Us>
bool ScanCells(Engine& e) {
    constexpr int threshold = 4 * SCAN_THRESHOLD;
    // Occupied cells score 0 for both sides and are never classified. The scan changes no score,
    // so a word's bits stay valid while its cells are classified.
    int32_t scanned = e.ScannedCells[0];
    for (int base = 0; base < CELL_NB; base += CELL_WORD) {
        const uint64_t qualifying =
            ChunkBits(base, [&e](int chunk) { return QualifyingCells(e, chunk, threshold); });
        // The stale profiles of the word are brought up to date before any cell is classified:
        // deciding cell by cell whether a profile is current mispredicted about one time in three.
        RefreshProfiles<Us>(e, base, qualifying);
        RefreshProfiles<Opponent(Us)>(e, base, qualifying);
        for (uint64_t bits = qualifying; bits != 0; bits &= bits - 1) {
            const int cell = base + std::countr_zero(bits);
            // An own five wins at once: stop before the opponent pass of this cell. Cells scanned
            // so far are lower, so the first own five point is the lowest one.
            if (ClassifyOwnCell<Us>(e, cell, scanned) == OWN_FIVE) {
                e.ScannedCells[0]       = scanned;
                e.WinFlag               = 1;
                e.Request.Candidates[0] = 1;
                e.Request.Candidates[1] = e.ThreatLists[OWN_FIVE][1];
                return true;
            }
            ClassifyOpponentCell<Us>(e, cell);
        }
    }
    e.ScannedCells[0] = scanned;
    return false;
}

template<Colour Us>
void CollectCandidates(Engine& e) {
    int16_t* mark = e.CandidateMark;

    // Marked answers that also stop an opponent double open three rank higher.
    const int16_t* doubleThrees = e.ThreatLists[OPP_DOUBLE_THREE];
    for (int i = 1; i <= doubleThrees[0]; ++i) {
        const int cell = doubleThrees[i];
        if (mark[cell] != 0)
            mark[cell] = int16_t(mark[cell] + e.ThreatBonus - 10);  // 16-bit wrap, deliberate
    }
    // So do own fours that leave a three on their line.
    const int16_t* fours = e.ThreatLists[OWN_FOUR];
    for (int i = 1; i <= fours[0]; ++i) {
        const int cell = fours[i];
        if (mark[cell] != 0 && TopClass<Us>(e)[cell] == CHAIN_FOUR_THREE)
            mark[cell] = int16_t(mark[cell] + e.ThreatBonus - 30);
    }

    AnalysisRequest& req = e.Request;
    // Row Ply must exist; the search keeps its plies below MOVE_SCORE_PLY_NB.
    assert(req.Ply >= 0 && req.Ply < MOVE_SCORE_PLY_NB);
    uint16_t* scores = req.Ply >= 0 && req.Ply < MOVE_SCORE_PLY_NB ? e.MoveScore[req.Ply] : nullptr;
    // Cell by cell in increasing order, sixteen at a time: a marked cell is appended and gets its
    // own score plus the mark (modulo 2^16, deliberate), any other cell 0.
    const uint16_t* own        = CellScores<Us>(e);
    int16_t*        candidates = req.Candidates;
    int             count      = candidates[0];
    for (int base = 0; base < CELL_NB; base += CELL_WORD) {
        const uint64_t marked = ChunkBits(base, [=](int chunk) {
            if (scores)
                ScoreMarkedCells(scores + chunk, own + chunk, mark + chunk);
            return CellsNonZero(mark + chunk);
        });
        for (uint64_t bits = marked; bits != 0; bits &= bits - 1)
            candidates[++count] = int16_t(base + std::countr_zero(bits));
    }
    candidates[0] = int16_t(count);
}

template void StartAnalysis<BLACK>(Engine&);
template void StartAnalysis<WHITE>(Engine&);
template void ClassifyOwn<BLACK>(Engine&, int);
template void ClassifyOwn<WHITE>(Engine&, int);
template void ClassifyOpponent<BLACK>(Engine&, int);
template void ClassifyOpponent<WHITE>(Engine&, int);
template bool ScanCells<BLACK>(Engine&);
template bool ScanCells<WHITE>(Engine&);
template void CollectCandidates<BLACK>(Engine&);
template void CollectCandidates<WHITE>(Engine&);

}  // namespace pentad
