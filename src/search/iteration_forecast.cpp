// The time forecast of the next iteration: the last iteration's time, grown as it grew from the
// one before.

#include "search/iteration_forecast.h"

#include <algorithm>
#include <cmath>

namespace pentad {

void IterationForecast::Record(int64_t elapsedMs) {
    earlierMs = recorded ? lastMs : 0;
    lastMs    = std::max<int64_t>(elapsedMs, 0);
    recorded  = true;
}

int64_t IterationForecast::PredictMs() const {
    if (!recorded)
        return 0;
    // A millisecond clock cannot tell an iteration of 0 ms from one of 0.9 ms: the last one is
    // taken to have lasted at least 1 ms.
    const double last   = double(std::max<int64_t>(lastMs, 1));
    const double growth = earlierMs < MIN_MEASURED_MS
                            ? UNMEASURED_GROWTH
                            : std::clamp(last / double(earlierMs), MIN_GROWTH, MAX_GROWTH);
    return int64_t(std::ceil(last * growth));
}

}  // namespace pentad
