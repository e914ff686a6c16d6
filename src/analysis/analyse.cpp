// The per-node analysis: settles forced wins and forced blocks, intersects the answers to every
// opponent threat, and hands the quiet nodes to the sampling.

#include "analysis/analyse.h"

#include <cstring>
#include <initializer_list>

#include "analysis/analysis_frame.h"
#include "analysis/defence_detectors.h"
#include "analysis/four_chains.h"
#include "analysis/markings.h"
#include "analysis/sampling.h"
#include "analysis/threat_lists.h"

namespace pentad {

namespace {

constexpr int     SAMPLING_BUDGET = 9;  // nodes with at most this budget may become sampled leaves
constexpr int32_t SHORT_DEADLINE  = 5000;  // with so little time left, even plies are sampled too
constexpr int32_t WIDE_NODE_CAP   = 24;    // quiet nodes off the root when no earlier wide node

int ListCount(const Engine& e, int list) { return e.ThreatLists[list][0]; }

int FirstCell(const Engine& e, int list) { return e.ThreatLists[list][1]; }

// Ends the sequence with a single candidate.
void SetSingleCandidate(Engine& e, int cell) {
    e.Request.Candidates[0] = 1;
    e.Request.Candidates[1] = CellIndex(cell);
}

// The working intersection of the defence sets: the cells that answer every threat seen so far.
struct CommonDefence {
    DefenceSet cells;
    bool       noneYet = true;  // no threat has produced a set so far

    int Count() const { return cells.cells[0]; }

    void Add(const DefenceSet& t) {
        if (noneYet) {
            noneYet = false;
            std::memcpy(cells.cells, t.cells, sizeof(int16_t) * size_t(t.cells[0] + 1));
        } else {
            IntersectDefence(cells, t);
        }
    }
};

// Runs one defence detector over every cell of an opponent threat list and folds each set it
// returns into the common defence. Once the common defence is empty nothing can refill it.
template<typename Detector>
void FoldDefences(Engine& e, int list, CommonDefence& common, Detector detect) {
    DefenceSet t;
    for (int i = 1; i <= ListCount(e, list); ++i) {
        if (!common.noneYet && common.Count() == 0)
            return;
        t.cells[0] = 0;
        if (detect(e, e.ThreatLists[list][i], t))
            common.Add(t);
    }
}

}  // namespace

void IntersectDefence(DefenceSet& common, const DefenceSet& t) {
    const int n = common.cells[0], m = t.cells[0];
    int       kept = 0;
    for (int i = 1; i <= n; ++i) {
        const int16_t cell  = common.cells[i];
        bool          found = false;
        for (int j = 1; j <= m && !found; ++j)
            found = t.cells[j] == cell;
        if (found)
            common.cells[++kept] = cell;
    }
    common.cells[0] = int16_t(kept);
}

template<Colour Us>
void Analyse(Engine& e) {
    AnalysisRequest& req = e.Request;
    ++e.NodesAnalysed;

    // Steps 1-3. Start, width cap and the classification scan; an own five ends everything.
    StartAnalysis<Us>(e);
    if (ScanCells<Us>(e))
        return;

    // Step 4. Quiet nodes with a small budget become sampled leaves: at odd plies, or at any
    // ply when the whole search is short of time.
    bool quiet = true;
    for (int list = OWN_FIVE; list <= OPP_FOUR_THREE; ++list)
        quiet = quiet && ListCount(e, list) == 0;
    e.SamplingMode = quiet && req.Budget <= SAMPLING_BUDGET
                  && (req.Ply % 2 != 0 || e.Deadline <= SHORT_DEADLINE);
    if (e.SamplingMode)
        req.MaxMoves = e.SamplingCap;

    // Step 5. An opponent five point must be blocked; it outranks an own open or double four.
    if (ListCount(e, OPP_FIVE) > 0) {
        SetSingleCandidate(e, FirstCell(e, OPP_FIVE));
        e.ForcedFlag = 1;
        return;
    }

    // Step 6. Marks and defence shares start from zero (all 401 marks, the spare included).
    std::memset(e.CandidateMark, 0, sizeof e.CandidateMark);
    std::memset(e.DefenceShare, 0, sizeof e.DefenceShare);

    // Steps 7-8. An own open four or double four wins outright.
    for (int list : {OWN_OPEN_FOUR, OWN_DOUBLE_FOUR}) {
        if (ListCount(e, list) > 0) {
            e.WinFlag = 1;
            SetSingleCandidate(e, FirstCell(e, list));
            return;
        }
    }

    // Step 9. An own four-three wins unless its block gives the opponent a four; a failed check
    // leaves its marks in force.
    for (int i = 1; i <= ListCount(e, OWN_FOUR_THREE); ++i) {
        const int cell = e.ThreatLists[OWN_FOUR_THREE][i];
        if (CheckFourThree<Us>(e, cell)) {
            e.WinFlag = 1;
            SetSingleCandidate(e, cell);
            return;
        }
    }

    // Step 10. Wins one exchange ahead: four, forced block, four-three. The detectors write the
    // three-move line into Candidates themselves.
    if (ListCount(e, OWN_FOUR_CHAIN) > 0 && FindFourChain<Us>(e)) {
        e.WinFlag = 1;
        return;
    }
    if (ListCount(e, OWN_FOUR_THREE_CHAIN) > 0 && ListCount(e, OWN_FOUR) > 2
        && FindFourThreeChain<Us>(e)) {
        e.WinFlag = 1;
        return;
    }

    // Step 11. The cells that answer every opponent threat at once.
    CommonDefence common;
    FoldDefences(e, OPP_OPEN_FOUR, common, [](Engine& en, int c, DefenceSet& t) {
        DefendOpenFour<Us>(en, c, t);
        return true;
    });
    FoldDefences(e, OPP_DOUBLE_FOUR, common, [](Engine& en, int c, DefenceSet& t) {
        DefendDoubleFour<Us>(en, c, t);
        return true;
    });
    FoldDefences(e, OPP_FOUR_THREE, common,
        [](Engine& en, int c, DefenceSet& t) { return DefendFourThree<Us>(en, c, t); });
    FoldDefences(e, OPP_FOUR_CHAIN, common,
        [](Engine& en, int c, DefenceSet& t) { return DefendFourChain<Us>(en, c, t); });
    FoldDefences(e, OPP_FOUR_THREE_CHAIN, common,
        [](Engine& en, int c, DefenceSet& t) { return DefendFourThreeChain<Us>(en, c, t); });

    if (common.noneYet) {
        // Step 12. No threat to answer. A double open three wins only when the opponent cannot
        // make any four to gain the tempo back.
        if (ListCount(e, OWN_DOUBLE_THREE) > 0 && ListCount(e, OPP_FOUR_THREE) == 0
            && ListCount(e, OPP_FOUR) == 0) {
            e.WinFlag = 1;
            SetSingleCandidate(e, FirstCell(e, OWN_DOUBLE_THREE));
            return;
        }
        // Only the first wide node of this colour on the path gets the wider cap.
        const bool earlierWideNode = req.Counters != nullptr && req.Counters[0] != 0;
        if (!e.SamplingMode && req.Ply > 0 && !earlierWideNode)
            req.MaxMoves = WIDE_NODE_CAP;
        SampleCandidates<Us>(e);
    } else {
        // Step 13. Answer the threats: the common defence (assigned, not added), the own fours
        // and their support. A node with at most one answer is always searched.
        const int n = common.Count();
        if (n <= 1)
            e.SamplingMode = 0;
        for (int i = 1; i <= n; ++i) {
            const int cell = common.cells.cells[i];
            if (cell >= 0 && cell < CELL_NB)
                e.CandidateMark[cell] = int16_t(e.DefenceMark);
        }
        e.ForcedCount = n > 0 ? n : 1;
        MarkFourSupport<Us>(e, 3);
        e.ForcedFlag = 1;
    }

    // Step 14. Either the node is valued as a sampled leaf or its candidates are collected.
    if (e.SamplingMode)
        TopFourSample<Us>(e);
    else
        CollectCandidates<Us>(e);
}

template void Analyse<BLACK>(Engine& e);
template void Analyse<WHITE>(Engine& e);

void AnalyseBlack(Engine& e) { Analyse<BLACK>(e); }

void AnalyseWhite(Engine& e) { Analyse<WHITE>(e); }

void AnalyseSide(Engine& e, int32_t side) {
    if (side == BLACK)
        AnalyseBlack(e);
    else
        AnalyseWhite(e);
}

}  // namespace pentad
