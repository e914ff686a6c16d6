// The platform layer on Linux and other POSIX systems.

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace pentad {

namespace {

// Initialised during static initialisation, so the count starts near the process start: a
// statically linked program reaches it within a millisecond of exec.
const std::chrono::steady_clock::time_point ProcessStart = std::chrono::steady_clock::now();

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

}  // namespace pentad
