// The managers' `key value` settings and what they make of the engine's time and memory.

#include "driver/manager_settings.h"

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

void ApplyTimeSettings(Engine& e, const ManagerSettings& settings, int32_t marginMs) {
    if (settings.timeoutTurn) {
        e.MoveLimitMs  = *settings.timeoutTurn;
        e.MoveMarginMs = marginMs;
    }
    if (settings.timeLeft)
        e.MatchTimeLeft = *settings.timeLeft;
    // A game without a time limit leaves only the per-move limit; the share of this value never
    // falls below it.
    if (settings.timeoutMatch == 0)
        e.MatchTimeLeft = UNLIMITED_TIME_LEFT;
}

int32_t TableIndexBitsFor(const std::optional<uint64_t>& maxMemory) {
    if (!maxMemory || *maxMemory == 0)
        return TranspositionTable::FULL_INDEX_BITS;
    if (*maxMemory < ENGINE_MEMORY_RESERVE)
        return TranspositionTable::MIN_INDEX_BITS - 1;
    return TranspositionTable::IndexBitsWithin(size_t(*maxMemory - ENGINE_MEMORY_RESERVE));
}

uint64_t LeastMemoryLimit() {
    return ENGINE_MEMORY_RESERVE
         + TranspositionTable::EntryBytes(TranspositionTable::MIN_INDEX_BITS);
}

}  // namespace pentad
