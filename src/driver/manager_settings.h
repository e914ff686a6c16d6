#pragma once
// What a manager says about time, memory and rules: `key value` pairs in the pipe protocol's units,
// sent as INFO commands or written into INFO.DAT beside the exchange files.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "board/engine.h"

namespace pentad {

constexpr int32_t UNLIMITED_TIME_LEFT = std::numeric_limits<int32_t>::max();

struct ManagerSettings {
    std::optional<int32_t>  timeoutTurn;   // ms per move; 0: as fast as possible
    std::optional<int32_t>  timeoutMatch;  // ms per game; 0: no limit
    std::optional<int32_t>  timeLeft;      // ms left in the game; UNLIMITED_TIME_LEFT: no limit
    std::optional<uint64_t> maxMemory;     // bytes for the whole process; 0: no limit
    std::optional<int64_t>  rule;          // bit mask: 1 exact five, 2 continuous, 4 renju
    std::optional<int32_t>  threadNum;     // search threads the engine may use, 1 or more
};

enum class InfoStatus {
    APPLIED,
    IGNORED,    // a key the engine has no use for
    BAD_VALUE,  // a known key whose value is no number in its range; the setting is kept
};

// Takes one pair; keys are compared without regard to case.
InfoStatus ApplyInfo(ManagerSettings& settings, std::string_view key, std::string_view value);

// Splits "key value" at the first run of blanks and applies it.
InfoStatus ApplyInfoLine(ManagerSettings& settings, std::string_view line);

// The time of one move's search, in the engine's units (Engine::MoveLimitMs, MoveMarginMs and
// MatchTimeLeft).
struct SearchLimits {
    int32_t moveLimitMs   = -1;  // -1: the engine's MoveTimeLimit seconds
    int32_t moveMarginMs  = 500;
    int32_t matchTimeLeft = UNLIMITED_TIME_LEFT;
};

// Sets the per-move limit (milliseconds, less marginMs) and the game time left from what the
// settings hold; what they do not hold keeps the values given.
void ApplyTimeSettings(SearchLimits& limits, const ManagerSettings& settings, int32_t marginMs);

// The same on the engine's fields.
void ApplyTimeSettings(Engine& e, const ManagerSettings& settings, int32_t marginMs);

// What the process needs besides the transposition table's entries: code, engine state, buffers.
constexpr uint64_t ENGINE_MEMORY_RESERVE = uint64_t(16) << 20;
// What each search thread past the first adds: its engine (a third of a megabyte) and its stack.
constexpr uint64_t HELPER_MEMORY_RESERVE = uint64_t(2) << 20;

// The index bits of the transposition table under a memory limit, for a search on `threads`
// threads: the full table when the limit is 0, unsent or large enough; below
// TranspositionTable::MIN_INDEX_BITS when even the smallest table does not fit.
int32_t TableIndexBitsFor(const std::optional<uint64_t>& maxMemory, int32_t threads = 1);

// The least memory limit the engine can play under on `threads` threads.
uint64_t LeastMemoryLimit(int32_t threads = 1);

}  // namespace pentad
