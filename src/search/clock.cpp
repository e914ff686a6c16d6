// The process clock behind RunClock.

#include "search/clock.h"

#include <chrono>

namespace pentad {

namespace {

// Initialised during static initialisation, so the count starts near the process start.
const std::chrono::steady_clock::time_point ProcessStart = std::chrono::steady_clock::now();

}  // namespace

int32_t ProcessMilliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - ProcessStart;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int32_t RunClock(Engine& e) {
    return e.RunClockSource ? e.RunClockSource->Milliseconds() : ProcessMilliseconds();
}

StopwatchClock::StopwatchClock() : start(std::chrono::steady_clock::now()) { }

int32_t StopwatchClock::Milliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - start;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void StopwatchClock::Restart() { start = std::chrono::steady_clock::now(); }

}  // namespace pentad
