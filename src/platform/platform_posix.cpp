// The platform layer on Linux and other POSIX systems.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "platform/platform.h"

namespace pentad {

namespace {

// Initialised during static initialisation, so the count starts near the process start: a
// statically linked program reaches it within a millisecond of exec.
const std::chrono::steady_clock::time_point ProcessStart = std::chrono::steady_clock::now();

// Lock-free, so that the handler may set it.
std::atomic<bool> Interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void RaiseInterruptFlag(int) { Interrupted.store(true, std::memory_order_relaxed); }

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

int32_t MillisecondsSinceProcessStart() {
    auto elapsed = std::chrono::steady_clock::now() - ProcessStart;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Within the file program's own margin: a statically linked program reaches static initialisation
// within a millisecond of exec.
int32_t UnseenProcessStartMs() { return 0; }

void PlayFailureTone() {
    std::fputc('\a', stderr);  // the terminal's bell stands in for the tone
    std::fflush(stderr);
}

void PauseMilliseconds(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void UseBinaryCommandInput() { }  // POSIX streams never translate

void UseBinaryAnswerOutput() { }

int32_t HardwareThreads() { return int32_t(std::max(std::thread::hardware_concurrency(), 1u)); }

bool ReuseListeningAddress() { return true; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void CatchInterrupts() {
    struct sigaction action { };

    action.sa_handler = &RaiseInterruptFlag;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool InterruptRequested() { return Interrupted.load(std::memory_order_relaxed); }

}  // namespace pentad
