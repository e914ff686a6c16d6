// The platform layer on Windows (built with MinGW-w64).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

#include "platform/platform.h"

namespace pentad {

namespace {

uint64_t Ticks(const FILETIME& time) {  // 100 ns units
    return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// How long the process ran before static initialisation: a manager's clock starts when it creates
// the process, and loading the program (under Wine: starting the Windows environment) comes
// before any of the program's code. Bounded, so that a wrong system time cannot eat the move.
std::chrono::milliseconds TimeBeforeStart() {
    FILETIME creation, exit, kernel, user, now;
    if (!GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user))
        return std::chrono::milliseconds(0);
    GetSystemTimePreciseAsFileTime(&now);
    const int64_t ms = (int64_t(Ticks(now)) - int64_t(Ticks(creation))) / 10000;
    return std::chrono::milliseconds(ms < 0 ? 0 : ms > 2000 ? 2000 : ms);
}

const std::chrono::steady_clock::time_point ProcessStart =
    std::chrono::steady_clock::now() - TimeBeforeStart();

std::atomic<bool> Interrupted{false};

// The console runs the handler on a thread of its own; TRUE keeps the process alive.
BOOL WINAPI RaiseInterruptFlag(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    Interrupted.store(true, std::memory_order_relaxed);
    return TRUE;
}

}  // namespace

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
}

int32_t MillisecondsSinceProcessStart() {
    auto elapsed = std::chrono::steady_clock::now() - ProcessStart;
    return int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// Measured under Wine, the only Windows these builds are tested on: from the manager starting the
// program to the creation time the process records, plus the exit, took 150 to 210 ms on a busy
// machine (pentad.exe answered a 1000 ms limit after 1056 to 1112 ms without this). Windows
// itself starts a process in a few milliseconds; this errs on the safe side.
int32_t UnseenProcessStartMs() { return 200; }

void PlayFailureTone() { Beep(400, 300); }

void PauseMilliseconds(int32_t ms) { Sleep(DWORD(ms)); }

void UseBinaryCommandInput() { _setmode(_fileno(stdin), _O_BINARY); }

void UseBinaryAnswerOutput() { _setmode(_fileno(stdout), _O_BINARY); }

int32_t HardwareThreads() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return int32_t(std::max<DWORD>(info.dwNumberOfProcessors, 1));
}

bool ReuseListeningAddress() { return false; }

bool IsTerminal(std::FILE* stream) { return _isatty(_fileno(stream)) != 0; }

void CatchInterrupts() { SetConsoleCtrlHandler(&RaiseInterruptFlag, TRUE); }

bool InterruptRequested() { return Interrupted.load(std::memory_order_relaxed); }

}  // namespace pentad
