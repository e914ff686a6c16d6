#pragma once
// One turn of the engine: read the exchange files, choose a move, write it.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "board/engine.h"

namespace pentad {

constexpr int EXIT_MOVE_WRITTEN = 0;
// -1: what Windows managers see; systems that pass on only the low byte of a status show 255.
constexpr int EXIT_FAILURE_CODE = -1;

// The time kept free of the per-move limit for what the engine's clock does not see (the process
// start before the clock starts, writing the answer, the exit) and for the clock check that stops
// the search. Seconds-based limits (timeouts.dat alone) keep 500 ms. INFO.DAT's millisecond limits
// keep a tenth, never less than MIN_FILE_MARGIN_MS: on Linux, process start to exit took the
// deadline plus 8 to 33 ms on a quiet machine and up to 58 ms with five processes waiting for each
// of the two cores, where 500 ms threw half of a one-second move away. Systems whose process start
// the clock cannot see in full add what they measured (UnseenProcessStartMs), up to the 500 ms.
constexpr int32_t FILE_MARGIN_MS     = 500;
constexpr int32_t MIN_FILE_MARGIN_MS = 75;
int32_t           FileMarginMs(int32_t timeoutTurn);

struct TurnOptions {
    std::filesystem::path directory = ".";
    // The seed of the engine's generator; by default the calendar time in seconds.
    std::optional<uint32_t> seed;
    // The failure signal's pause; the program keeps the one-second pause, tests skip it.
    void (*pause)() = nullptr;
    // Makes the transposition table, with the index bits a memory limit in INFO.DAT leaves, when
    // the engine has none yet; null for callers that set the engine's Table themselves.
    TranspositionTable* (*makeTable)(int32_t indexBits) = nullptr;
};

// Plays one turn on a fresh engine (with its Table set, or makeTable given) and returns the exit
// status. Messages go to standard output, exactly as the manager expects them.
int RunTurn(Engine& e, const TurnOptions& options);

// The failure signal after a message: the system's tone (a BEL on standard error where it has
// none), then the pause.
void SignalFailure(const TurnOptions& options);

}  // namespace pentad
