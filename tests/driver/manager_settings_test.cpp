// The managers' key-value settings: strict numbers, ranges, unknown keys, and what they make of
// the engine's time limits and table size.

#include <gtest/gtest.h>
#include <memory>

#include "driver/manager_settings.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

// Follows the managers' settings from text to effect: ApplyInfoLine parses one line into
// ManagerSettings, ApplyTimeSettings carries the times into an Engine, and TableIndexBitsFor turns
// a memory limit into a table size. Many of the cases sit on an edge, where one more unit or one
// byte less changes the result. Times that were not sent leave the engine's match time alone, and
// a refused value leaves the earlier setting in place.
TEST(ManagerSettings, InfoLinesAreReadStrictly) {
    struct Case {
        const char* line;
        InfoStatus  status;
    } cases[] = {
        {"timeout_turn 5000", InfoStatus::APPLIED},
        {"TIMEOUT_TURN\t  0  ", InfoStatus::APPLIED},
        {"timeout_turn -1", InfoStatus::BAD_VALUE},
        {"timeout_turn 2147483648", InfoStatus::BAD_VALUE},
        {"timeout_turn 5s", InfoStatus::BAD_VALUE},
        {"timeout_turn", InfoStatus::BAD_VALUE},
        {"time_left -300", InfoStatus::APPLIED},
        {"time_left 99999999999999999999999", InfoStatus::BAD_VALUE},
        {"max_memory 18446744073709551615", InfoStatus::APPLIED},
        {"max_memory 18446744073709551616", InfoStatus::BAD_VALUE},
        {"rule 4", InfoStatus::APPLIED},
        {"rule - 4", InfoStatus::BAD_VALUE},
        {"folder ./", InfoStatus::IGNORED},
        {"evaluate 3,4", InfoStatus::IGNORED},
        {"", InfoStatus::IGNORED},
    };

    // Each line gets fresh settings. 2147483648 is one past the largest int32_t and is refused;
    // 18446744073709551615 is the largest uint64_t, so one more is refused too.
    for (const Case& c : cases) {
        ManagerSettings settings;
        EXPECT_EQ(ApplyInfoLine(settings, c.line), c.status) << c.line;
    }

    ManagerSettings settings;
    ApplyInfoLine(settings, "timeout_turn 5000");
    ApplyInfoLine(settings, "timeout_turn junk");  // a bad value keeps the last good one
    EXPECT_EQ(settings.timeoutTurn, 5000);
}

TEST(ManagerSettings, TimeSettingsOverTheEngineValues) {
    auto e           = std::make_unique<Engine>();
    e->MatchTimeLeft = 180000;
    ManagerSettings settings;
    ApplyTimeSettings(*e, settings, 20);  // nothing sent: the seconds of MoveTimeLimit stand
    EXPECT_EQ(e->MoveLimitMs, -1);
    EXPECT_EQ(e->MatchTimeLeft, 180000);

    settings.timeoutTurn = 2000;
    settings.timeLeft    = 50000;
    ApplyTimeSettings(*e, settings, 200);
    EXPECT_EQ(e->MoveLimitMs, 2000);
    EXPECT_EQ(e->MoveMarginMs, 200);
    EXPECT_EQ(e->MatchTimeLeft, 50000);

    settings.timeoutMatch = 0;  // no game limit, whatever time_left says
    // timeLeft still holds 50000 here, so the zero match limit has to win over it.
    ApplyTimeSettings(*e, settings, 200);
    EXPECT_EQ(e->MatchTimeLeft, UNLIMITED_TIME_LEFT);
}

TEST(ManagerSettings, TableIndexBitsUnderAMemoryLimit) {
    const uint64_t full = ENGINE_MEMORY_RESERVE + TranspositionTable::EntryBytes(23);

    // No limit and 0 both give the full 23 bits. One byte below full drops to 22, and the two
    // non-zero limits below LeastMemoryLimit() both give MIN_INDEX_BITS - 1.
    struct Case {
        std::optional<uint64_t> limit;
        int32_t                 bits;
    } cases[] = {
        {std::nullopt, 23},
        {0, 23},
        {full, 23},
        {full - 1, 22},
        {ENGINE_MEMORY_RESERVE + TranspositionTable::EntryBytes(15), 15},
        {LeastMemoryLimit(), TranspositionTable::MIN_INDEX_BITS},
        {LeastMemoryLimit() - 1, TranspositionTable::MIN_INDEX_BITS - 1},
        {1000, TranspositionTable::MIN_INDEX_BITS - 1},
    };

    for (const Case& c : cases)
        EXPECT_EQ(TableIndexBitsFor(c.limit), c.bits) << c.limit.value_or(12345);
}

}  // namespace
}  // namespace pentad
