#pragma once
// The frame every analysis shares: the start, the width cap, the classification scan and the
// collection of marked cells into the candidate list.

#include "board/engine.h"

namespace pentad {

constexpr int SCAN_THRESHOLD = 58;  // a cell is classified when a cell score reaches 4 * 58

// Width of each budget class (a budget below BudgetThresholds[k] is class k): the analysis caps
// its candidates and the node search divides its budget by it.
constexpr int32_t CapTable[BUDGET_CLASS_NB] = {3, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 7};

// Past the last threshold the classes go on, each BudgetBase times the one before and
// DeepWidthStep wider, so that a deepened iteration is at every ply at least as wide as the one
// before it. The fixed schedule's budgets never reach them.
int32_t DeepBudgetClassWidth(const Engine& e, int64_t budget);

// The width of a budget's class.
inline int32_t BudgetClassWidth(const Engine& e, int64_t budget) {
    for (int k = 0; k < BUDGET_CLASS_NB; ++k)
        if (budget < e.BudgetThresholds[k])
            return CapTable[k];
    return DeepBudgetClassWidth(e, budget);
}

// Appends a cell to a threat list; a full list drops further cells.
void AppendToList(Engine& e, int list, int cell);

// Resets the result flags and the lists, and sets the width cap (MaxMoves).
template<Colour Us>
void StartAnalysis(Engine& e);

// The own and the opponent pass of the scan for one cell (also used by the sampling's widening).
// The cell is empty: both callers take only cells with a cell score above 0, and an occupied
// cell scores 0 for both sides.
template<Colour Us>
void ClassifyOwn(Engine& e, int cell);
template<Colour Us>
void ClassifyOpponent(Engine& e, int cell);

// The classification scan. Returns true when it stopped at an own five point (WinFlag set,
// Candidates = [1, that cell]).
template<Colour Us>
bool ScanCells(Engine& e);

// Builds Candidates and row Ply of MoveScore from CandidateMark.
template<Colour Us>
void CollectCandidates(Engine& e);

}  // namespace pentad
