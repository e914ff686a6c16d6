// The time forecast of the next iteration: the last iteration's time, grown as it grew from the
// one before.

#include "search/iteration_forecast.h"

#include <algorithm>
#include <cmath>

namespace pentad {

void IterationForecast::Record(int64_t budget, int64_t elapsedMs) {
    earlierMs  = lastBudget > 0 ? lastMs : 0;
    lastBudget = std::max<int64_t>(budget, 1);
    lastMs     = std::max<int64_t>(elapsedMs, 0);
}

int64_t IterationForecast::PredictMs(int64_t budget) const {
    if (lastBudget == 0)
        return 0;
    // A millisecond clock cannot tell an iteration of 0 ms from one of 0.9 ms: the last one is
    // taken to have lasted at least 1 ms.
    const double last = double(std::max<int64_t>(lastMs, 1));
    // Times the clock cannot compare are taken to grow with the budget, the most they grow as a
    // rule: the search's cut-offs make them grow far less (measured: about two to three times
    // an iteration for a fivefold budget).
    if (earlierMs < MIN_MEASURED_MS)
        return int64_t(std::ceil(last * double(budget) / double(lastBudget)));
    const double growth = std::clamp(last / double(earlierMs), MIN_GROWTH, MAX_GROWTH);
    return int64_t(std::ceil(last * growth));
}

}  // namespace pentad
