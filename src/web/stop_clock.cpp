// The clock of a search that another thread may stop.

#include "web/stop_clock.h"

namespace pentad {

int32_t StopClock::Milliseconds() { return Stopped() ? STOPPED_MS : watch.Milliseconds(); }

void StopClock::Restart() {
    watch.Restart();
    stopped.store(false, std::memory_order_relaxed);
}

}  // namespace pentad
