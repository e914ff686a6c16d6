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
