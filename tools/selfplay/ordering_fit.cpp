// The fit of the move-ordering scores.

#include "selfplay/ordering_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pvs/node_moves.h"

namespace pentad::selfplay {

namespace {

// A cell's score is the sum of one entry from each table, so the loss has just two parameters to
// credit for a candidate.
double Score(Candidate c, const double* p) {
    return p[ATTACK_BEGIN + (c & 0xFFFF)] + p[DEFEND_BEGIN + (c >> 16)];
}

// Rounds to the nearest whole number and holds it in range, so that 40000 becomes 32767 instead of
// wrapping to a negative score.
int16_t Narrow(double v) {
    return int16_t(std::clamp(std::lround(v), long(std::numeric_limits<int16_t>::min()),
        long(std::numeric_limits<int16_t>::max())));
}

}  // namespace

// Nothing is added to `set` until both checks have passed, so a refused position leaves it
// unchanged.
bool AppendOrderingSample(PatternBoard& board, int searchMove, OrderingSet& set) {
    MoveList list;
    GenerateMoves(board, list);
    if (list.kind != NodeMoves::ALL)
        return false;
    const Colour us = board.ToMove(), them = Opponent(us);
    int          target = -1;
    for (int i = 0; i < list.count; ++i)
        if (list.cells[i] == searchMove)
            target = i;
    if (target < 0)
        return false;
    // `begin` is the length of the candidate list before this position's are appended, so the
    // sample has to be made first. The candidates follow in the list's order, which keeps `target`
    // valid as an index.
    set.samples.push_back(
        OrderingSample{uint32_t(set.candidates.size()), uint16_t(list.count), uint16_t(target)});
    for (int i = 0; i < list.count; ++i)
        set.candidates.push_back(Candidate(board.Code(us, list.cells[i]))
                                 | Candidate(board.Code(them, list.cells[i])) << 16);
    return true;
}

void OrderingToParameters(const EvalWeights& w, double* p) {
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        p[ATTACK_BEGIN + code] = w.attackScore[code];
        p[DEFEND_BEGIN + code] = w.defendScore[code];
    }
}

// Fractions are lost here, so the tables can order close cells differently from the parameters
// they came from. The other weights in `w` are left alone.
void ParametersToOrdering(const double* p, EvalWeights& w) {
    for (int code = 0; code < CELL_CODE_NB; ++code) {
        w.attackScore[code] = Narrow(p[ATTACK_BEGIN + code]);
        w.defendScore[code] = Narrow(p[DEFEND_BEGIN + code]);
    }
}

double OrderingLoss(const OrderingSet& set,
    const std::vector<double>&         parameters,
    double                             temperature,
    int                                threads,
    std::vector<double>*               gradient) {
    const double* p = parameters.data();
    // Each range has its own `chance` buffer and its own `g`, and the set and parameters are only
    // read, so the threads need no lock.
    return MeanOnThreads(set.samples.size(), parameters.size(), threads, gradient,
        [&](size_t first, size_t last, double* g) {
            std::vector<double> chance;
            double              loss = 0;
            for (size_t i = first; i < last; ++i) {
                const OrderingSample& s = set.samples[i];
                const Candidate*      c = set.candidates.data() + s.begin;
                chance.resize(s.count);
                // The highest score is subtracted before exp, so the largest term is 1 and nothing
                // overflows. Scores of 300 and 200 at a temperature of 100 become 3 and 2, then 1
                // and 0.368, and the chances 0.731 and 0.269.
                double top = -std::numeric_limits<double>::infinity();
                for (int j = 0; j < s.count; ++j)
                    top = std::max(top, chance[size_t(j)] = Score(c[j], p) / temperature);
                double sum = 0;
                for (int j = 0; j < s.count; ++j)
                    sum += chance[size_t(j)] = std::exp(chance[size_t(j)] - top);
                for (int j = 0; j < s.count; ++j)
                    chance[size_t(j)] /= sum;
                // A chance can underflow to 0; the floor keeps the loss finite, at about 691.
                loss -= std::log(std::max(chance[s.target], 1e-300));
                if (!g)
                    continue;
                // The slope is the chance less 1 for the move searched, and the chance itself for
                // the others. In the example above, with the first cell as target, they are
                // -0.00269 and +0.00269. Candidates that share a code add up in the same entry.
                for (int j = 0; j < s.count; ++j) {
                    const double slope =
                        (chance[size_t(j)] - (j == s.target ? 1.0 : 0.0)) / temperature;
                    g[ATTACK_BEGIN + (c[j] & 0xFFFF)] += slope;
                    g[DEFEND_BEGIN + (c[j] >> 16)] += slope;
                }
            }
            return loss;
        });
}

// Only the loss is needed, so no gradient is asked for. The answer lies between 1 and 100000.
double FitTemperature(const OrderingSet& set, const std::vector<double>& parameters, int threads) {
    return GoldenSectionOnLog(
        [&](double t) { return OrderingLoss(set, parameters, t, threads); }, 1.0, 1e5);
}

OrderingQuality MeasureOrdering(const OrderingSet& set, const std::vector<double>& parameters) {
    OrderingQuality q;
    if (set.samples.empty())
        return q;
    for (const OrderingSample& s : set.samples) {
        const Candidate* c      = set.candidates.data() + s.begin;
        const double     target = Score(c[s.target], parameters.data());
        // Ties are counted against the move: the search's order among equal scores is its own.
        int above = 0;
        // With two other cells scoring as high or higher, `above` is 2: the move ranks third and
        // counts for top5 but not for top1.
        for (int j = 0; j < s.count; ++j)
            if (j != s.target && Score(c[j], parameters.data()) >= target)
                ++above;
        q.top1 += above == 0;
        q.top5 += above < 5;
        q.meanRank += above + 1;
    }
    const double n = double(set.samples.size());
    q.top1 /= n, q.top5 /= n, q.meanRank /= n;
    return q;
}

}  // namespace pentad::selfplay
