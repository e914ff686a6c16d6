#pragma once
// RunClock: wall-clock milliseconds since the process started, injectable for tests and tools.

#include <chrono>
#include <cstdint>

#include "board/engine.h"

namespace pentad {

class Clock {
public:
    virtual ~Clock()               = default;
    virtual int32_t Milliseconds() = 0;
};

// Milliseconds on a monotonic clock since the process started.
int32_t ProcessMilliseconds();

// The engine's clock: its injected source, or the process clock.
int32_t RunClock(Engine& e);

// Milliseconds since Restart (or since it was made): the clock of a move request that arrives
// while the process runs on.
class StopwatchClock : public Clock {
public:
    StopwatchClock();
    int32_t Milliseconds() override;
    void    Restart();

private:
    std::chrono::steady_clock::time_point start;
};

// A clock that tests and tools set by hand (never moves unless told to).
class ManualClock : public Clock {
public:
    int32_t Milliseconds() override { return now; }

    int32_t now = 0;
};

}  // namespace pentad
