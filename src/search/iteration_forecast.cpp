// The time forecast of the next iteration: the last iteration's time per budget unit, grown as it
// grew between the last two.

#include "search/iteration_forecast.h"

#include <algorithm>
#include <cmath>

namespace pentad {

void IterationForecast::Record(int64_t budget, int64_t elapsedMs) {
    earlierBudget = lastBudget;
    earlierMs     = lastMs;
    lastBudget    = std::max<int64_t>(budget, 1);
    lastMs        = std::max<int64_t>(elapsedMs, 0);
}

int64_t IterationForecast::PredictMs(int64_t budget) const {
    if (lastBudget == 0)
        return 0;
    // A millisecond clock cannot tell an iteration of 0 ms from one of 0.9 ms: the last one is
    // taken to have lasted at least 1 ms. Products before quotients keep whole results exact.
    const double last   = double(std::max<int64_t>(lastMs, 1));
    double       growth = MIN_UNIT_GROWTH;
    if (earlierBudget > 0 && earlierMs >= MIN_MEASURED_MS)
        growth = std::clamp(last * double(earlierBudget) / (double(earlierMs) * double(lastBudget)),
            MIN_UNIT_GROWTH, MAX_UNIT_GROWTH);
    return int64_t(std::ceil(last * double(budget) / double(lastBudget) * growth));
}

}  // namespace pentad
