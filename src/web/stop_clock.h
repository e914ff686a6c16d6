#pragma once
// The clock of a search that another thread may stop: once stopped it reads far past any deadline,
// so the search ends within one node.

#include <atomic>
#include <cstdint>

#include "search/clock.h"

namespace pentad {

class StopClock : public Clock {
public:
    // Past every deadline a move can have (a move's time is bounded far below it), and small
    // enough that the search's sums of clock readings stay within their types.
    static constexpr int32_t STOPPED_MS = 1'000'000'000;

    int32_t Milliseconds() override;
    // Starts a new search at 0 ms; only the thread that searches calls it.
    void Restart();

    // From any thread.
    void Stop() { stopped.store(true, std::memory_order_relaxed); }

    bool Stopped() const { return stopped.load(std::memory_order_relaxed); }

private:
    StopwatchClock    watch;
    std::atomic<bool> stopped = false;
};

}  // namespace pentad
