// The clocks behind RunClock.

#include "search/clock.h"

#include <chrono>

#include "platform/platform.h"

namespace pentad {

int32_t ProcessMilliseconds() { return MillisecondsSinceProcessStart(); }

int32_t RunClock(Engine& e) {
    // An injected source replaces the process clock entirely and may count from another zero, so a
    // deadline is only comparable with readings from the same source.
    return e.RunClockSource ? e.RunClockSource->Milliseconds() : ProcessMilliseconds();
}

StopwatchClock::StopwatchClock() : start(std::chrono::steady_clock::now()) { }

int32_t StopwatchClock::Milliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast drops fractions, so 1.9 ms reads as 1; 32 bits hold about 24 days since the last
    // restart.
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void StopwatchClock::Restart() { start = std::chrono::steady_clock::now(); }

}  // namespace pentad
