// The managers' `key value` settings and what they make of the engine's time and memory.

#include "driver/manager_settings.h"

#include <algorithm>

#include "driver/text_fields.h"
#include "search/transposition_table.h"

namespace pentad {

namespace {

InfoStatus AssignInt32(std::optional<int32_t>& setting, std::string_view text, int32_t low) {
    const std::optional<int64_t> value = ParseSigned(text);
    if (!value || *value < low || *value > std::numeric_limits<int32_t>::max())
        return InfoStatus::BAD_VALUE;
    setting = int32_t(*value);
    return InfoStatus::APPLIED;
}

}  // namespace

InfoStatus ApplyInfo(ManagerSettings& settings, std::string_view key, std::string_view value) {
    if (SameWord(key, "timeout_turn"))
        return AssignInt32(settings.timeoutTurn, value, 0);
    if (SameWord(key, "timeout_match"))
        return AssignInt32(settings.timeoutMatch, value, 0);
    // A game already over its time is told so with a negative value.
    if (SameWord(key, "time_left"))
        return AssignInt32(settings.timeLeft, value, std::numeric_limits<int32_t>::min());
    if (SameWord(key, "max_memory")) {
        const std::optional<uint64_t> bytes = ParseUnsigned(value);
        if (!bytes)
            return InfoStatus::BAD_VALUE;
        settings.maxMemory = bytes;
        return InfoStatus::APPLIED;
    }
    // Zero or junk is refused; the session caps a large count at the machine's threads.
    if (SameWord(key, "thread_num"))
        return AssignInt32(settings.threadNum, value, 1);
    if (SameWord(key, "rule")) {
        const std::optional<int64_t> mask = ParseSigned(value);
        if (!mask || *mask < 0)
            return InfoStatus::BAD_VALUE;
        settings.rule = mask;
        return InfoStatus::APPLIED;
    }
    return InfoStatus::IGNORED;
}

InfoStatus ApplyInfoLine(ManagerSettings& settings, std::string_view line) {
    const SplitLine split = SplitFirstWord(line);
    return ApplyInfo(settings, split.word, split.rest);
}

void ApplyTimeSettings(SearchLimits& limits, const ManagerSettings& settings, int32_t marginMs) {
    if (settings.timeoutTurn) {
        limits.moveLimitMs  = *settings.timeoutTurn;
        limits.moveMarginMs = marginMs;
    }
    if (settings.timeLeft)
        limits.matchTimeLeft = *settings.timeLeft;
    // A game without a time limit leaves only the per-move limit; the share of this value never
    // falls below it.
    if (settings.timeoutMatch == 0)
        limits.matchTimeLeft = UNLIMITED_TIME_LEFT;
}

void ApplyTimeSettings(Engine& e, const ManagerSettings& settings, int32_t marginMs) {
    SearchLimits limits{e.MoveLimitMs, e.MoveMarginMs, e.MatchTimeLeft};
    ApplyTimeSettings(limits, settings, marginMs);
    e.MoveLimitMs   = limits.moveLimitMs;
    e.MoveMarginMs  = limits.moveMarginMs;
    e.MatchTimeLeft = limits.matchTimeLeft;
}

namespace {

uint64_t MemoryReserve(int32_t threads) {
    return ENGINE_MEMORY_RESERVE + uint64_t(std::max(threads, 1) - 1) * HELPER_MEMORY_RESERVE;
}

}  // namespace

int32_t TableIndexBitsFor(const std::optional<uint64_t>& maxMemory, int32_t threads) {
    if (!maxMemory || *maxMemory == 0)
        return TranspositionTable::FULL_INDEX_BITS;
    const uint64_t reserve = MemoryReserve(threads);
    if (*maxMemory < reserve)
        return TranspositionTable::MIN_INDEX_BITS - 1;
    return TranspositionTable::IndexBitsWithin(size_t(*maxMemory - reserve));
}

uint64_t LeastMemoryLimit(int32_t threads) {
    return MemoryReserve(threads)
         + TranspositionTable::EntryBytes(TranspositionTable::MIN_INDEX_BITS);
}

}  // namespace pentad
