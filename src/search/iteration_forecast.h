#pragma once
// How long the next iteration of the deepening will take, from the iterations just measured.

#include <cstdint>

namespace pentad {

// Iterations shorter than this are too coarse on a millisecond clock to give a growth ratio.
constexpr int32_t MIN_MEASURED_MS = 5;

// The next iteration is taken to grow from the last as the last grew from the one before, within
// these bounds: never shorter than the last, and never growing faster than its budget.
constexpr double MIN_GROWTH = 1.0;
constexpr double MAX_GROWTH = 5.0;

class IterationForecast {
public:
    // The iteration that just ended: its budget and the milliseconds it took.
    void Record(int64_t budget, int64_t elapsedMs);

    // The milliseconds an iteration with `budget` is expected to take; 0 before any record.
    int64_t PredictMs(int64_t budget) const;

private:
    int64_t lastBudget = 0, lastMs = 0;
    int64_t earlierMs = 0;
};

}  // namespace pentad
