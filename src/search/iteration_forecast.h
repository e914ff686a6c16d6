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
// The growth taken when the time before the last is too short to measure: about the 75th
// percentile of the growth measured from the first iteration to the second in 1300 moves at
// 500 ms a move (median 1.6; later iterations grow less, median 1.0 to 1.5, for a fivefold budget).
constexpr double UNMEASURED_GROWTH = 2.5;

class IterationForecast {
public:
    // The iteration that just ended took `elapsedMs`.
    void Record(int64_t elapsedMs);

    // The milliseconds the next iteration is expected to take; 0 before any record.
    int64_t PredictMs() const;

private:
    bool    recorded = false;
    int64_t lastMs = 0, earlierMs = 0;
};

}  // namespace pentad
