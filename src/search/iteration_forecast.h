#pragma once
// How long the next iteration of the deepening will take, from the iterations just measured.

#include <cstdint>

namespace pentad {

// Iterations shorter than this are too coarse on a millisecond clock to give a growth ratio.
constexpr int32_t MIN_MEASURED_MS = 5;

// The time per budget unit grows from one iteration to the next (deeper lines, wider nodes); the
// growth measured between the last two iterations is taken to hold for the next one, within these
// bounds. Without a measurable pair the next iteration is taken to cost what the last did per unit.
constexpr double MIN_UNIT_GROWTH = 1.0;
constexpr double MAX_UNIT_GROWTH = 4.0;

class IterationForecast {
public:
    // The iteration that just ended: its budget and the milliseconds it took.
    void Record(int64_t budget, int64_t elapsedMs);

    // The milliseconds an iteration with `budget` is expected to take; 0 before any record.
    int64_t PredictMs(int64_t budget) const;

private:
    int64_t lastBudget = 0, lastMs = 0;
    int64_t earlierBudget = 0, earlierMs = 0;
};

}  // namespace pentad
