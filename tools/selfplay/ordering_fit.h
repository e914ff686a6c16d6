#pragma once
// The move-ordering scores fitted to the moves the search chose. At a quiet position (no threat
// that narrows the moves) every candidate cell scores attackScore[the mover's code] +
// defendScore[the other side's]; the chance that a cell is the search's move is taken as the
// softmax of the scores divided by a temperature T, and the tables minimise the cross-entropy
// against the moves the search played. The search adds killers, history and the table's move on
// top; those are not fitted.

#include <cstdint>
#include <vector>

#include "pvs/eval_weights.h"
#include "pvs/pattern_board.h"
#include "selfplay/fit.h"

namespace pentad::selfplay {

// The ordering tables side by side as one parameter vector.
constexpr int ATTACK_BEGIN          = 0;
constexpr int DEFEND_BEGIN          = ATTACK_BEGIN + CELL_CODE_NB;
constexpr int ORDERING_PARAMETER_NB = DEFEND_BEGIN + CELL_CODE_NB;

// A candidate: the mover's code in the low 16 bits, the other side's in the high ones.
using Candidate = uint32_t;

struct OrderingSample {
    uint32_t begin;   // its first candidate in the set's list
    uint16_t count;   // its candidates
    uint16_t target;  // the search's move among them
};

struct OrderingSet {
    std::vector<Candidate>      candidates;
    std::vector<OrderingSample> samples;
};

// Adds the board's position with the search's move as a sample when the position is quiet and
// the move one of its candidates; false otherwise. The board is used for trial stones and left
// as it was.
bool AppendOrderingSample(PatternBoard& board, int searchMove, OrderingSet& set);

void OrderingToParameters(const EvalWeights& weights, double* parameters);
void ParametersToOrdering(const double* parameters, EvalWeights& weights);

// The mean cross-entropy of the search's moves under softmax(score / temperature), with its
// gradient by the parameters when `gradient` is given.
double OrderingLoss(const OrderingSet& set,
    const std::vector<double>&         parameters,
    double                             temperature,
    int                                threads,
    std::vector<double>*               gradient = nullptr);

// The temperature that minimises the loss with the parameters as they are.
double FitTemperature(const OrderingSet& set, const std::vector<double>& parameters, int threads);

struct OrderingQuality {
    double top1     = 0;  // the share of positions whose search move scores highest
    double top5     = 0;  // ... among the five highest
    double meanRank = 0;  // its place in the order, 1 for the first
};

OrderingQuality MeasureOrdering(const OrderingSet& set, const std::vector<double>& parameters);

}  // namespace pentad::selfplay
