#pragma once
// One turn of the engine: read the exchange files, choose a move, write it.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "board/engine.h"

namespace pentad {

constexpr int EXIT_MOVE_WRITTEN = 0;
constexpr int EXIT_FAILURE_CODE = 255;  // the low byte of -1

struct TurnOptions {
    std::filesystem::path directory = ".";
    // The seed of the engine's generator; by default the calendar time in seconds.
    std::optional<uint32_t> seed;
    // The failure signal's pause; the program keeps the one-second pause, tests skip it.
    void (*pause)() = nullptr;
};

// Plays one turn on a fresh engine (its Table must be set for positions with stones) and returns
// the exit status. Messages go to standard output, exactly as the manager expects them.
int RunTurn(Engine& e, const TurnOptions& options);

// The failure signal after a message: a BEL on standard error for the tone, then the pause.
void SignalFailure(const TurnOptions& options);

}  // namespace pentad
