#pragma once
// What differs between the systems Pentad runs on, in one place: opening files by path, the
// process clock, the failure tone, pauses, the pipe protocol's input stream, a listening socket's
// option, terminals and interrupts. The engine and the programs call only these; each system has
// its own source file behind them.

#include <cstdint>
#include <cstdio>
#include <filesystem>

// printf-style checking of our own formatting functions: with MinGW-w64 the C library's printf is
// the standard one (%zu and friends), which its compiler calls gnu_printf, not printf.
#if defined(__MINGW_PRINTF_FORMAT)
    #define PENTAD_PRINTF_FORMAT(formatIndex, firstArgument)                                       \
        __attribute__((format(__MINGW_PRINTF_FORMAT, formatIndex, firstArgument)))
#else
    #define PENTAD_PRINTF_FORMAT(formatIndex, firstArgument)                                       \
        __attribute__((format(printf, formatIndex, firstArgument)))
#endif

namespace pentad {

// fopen for a path: Windows paths are wide strings, so a narrow c_str() does not exist there.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Milliseconds on a monotonic clock since the process was started: on Windows counted from the
// creation of the process, which a manager starting it sees, rather than from the first code run.
int32_t MillisecondsSinceProcessStart();

// What a process start costs before the clock above can count it, as measured: the file program
// keeps it free of a millisecond limit besides its own margin.
int32_t UnseenProcessStartMs();

// The audible part of the failure signal (400 Hz for 300 ms where the system has a tone).
void PlayFailureTone();

void PauseMilliseconds(int32_t ms);

// The threads the machine runs at once (its logical processors); 1 when the system does not say.
int32_t HardwareThreads();

// Whether a listening socket takes SO_REUSEADDR: on POSIX systems it only lets a server restarted
// at once take its port back from the closed connections still waiting on it; on Windows it would
// let another program take the same port as well.
bool ReuseListeningAddress();

// Whether the stream is a terminal (a tool shows its progress there, and nowhere else).
bool IsTerminal(std::FILE* stream);

// From now on an interrupt (Ctrl-C) only raises the flag InterruptRequested reads: a long tool
// run ends at a point of its own choosing, keeping what it wrote.
void CatchInterrupts();
bool InterruptRequested();

// Standard input as the pipe protocol reads it: every byte as sent, CR and LF left to the command
// reader (a Windows text stream would end at a Ctrl-Z byte and fold CR LF on its own).
void UseBinaryCommandInput();

// Standard output written byte for byte: a line ends in a bare LF on every system, as managers
// that strip only LF need (a Windows text stream would write CR LF).
void UseBinaryAnswerOutput();

}  // namespace pentad
