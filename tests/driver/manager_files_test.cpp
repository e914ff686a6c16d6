// INFO.DAT and MSG.DAT beside the exchange files, as today's manager writes them: the per-move
// limit in milliseconds, damaged files, the memory limit and the message about the move.

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "driver/exchange_dir.h"
#include "driver/turn.h"
#include "platform/platform.h"
#include "search/clock.h"
#include "search/search_setup.h"
#include "search/transposition_table.h"
#include "support/run_command.h"

namespace pentad {
namespace {

using test::ExchangeDir;

// A middle game. The runs in process read a clock that stands far past any deadline: each is the
// shortest search, the same every time, and the deadline it was given can be read afterwards.
const std::string MIDGAME = test::BoardFile({{8, 7, 'o'}, {7, 8, 'x'}, {8, 8, 'x'}, {9, 8, 'o'},
    {6, 9, 'o'}, {7, 9, 'x'}, {8, 9, 'x'}, {9, 9, 'x'}, {8, 10, 'x'}, {9, 10, 'o'}, {7, 11, 'o'}});

struct Outcome {
    int     status;
    int32_t deadline;
};

Outcome RunInProcess(const ExchangeDir& dir) {
    TurnOptions options;
    options.directory = dir.path();
    options.seed      = 5;
    options.pause     = [] {};
    auto        e     = std::make_unique<Engine>();
    ManualClock clock;
    clock.now         = 1'000'000'000;
    e->RunClockSource = &clock;
    e->Table          = &test::ClearedTable();
    const int status  = RunTurn(*e, options);
    return {status, e->Deadline};
}

TEST(ManagerFiles, InfoFileGivesThePerMoveLimitInMilliseconds) {
    const std::string megabyte(1 << 20, 'z');
    // What the system's process start costs before the clock sees it (0 on Linux) is kept free too.
    const int32_t unseen = UnseenProcessStartMs();

    struct Case {
        const char* name;
        std::string info;  // nothing written when empty
        const char* timeouts;
        int32_t     deadline;
    } cases[] = {
        // 11 stones: the game share is 180000 / 21.
        {"", "", "30 180000", 8571},
        {"INFO.DAT", "max_memory 367001600\ntimeout_match 180000\ntimeout_turn 5000\n",
            "5000\n180000", 4500},
        // Millisecond limits keep a tenth free, at least 75 ms and at most 500 ms.
        {"info.dat", "timeout_turn 1000", "1000\n180000", 900 - unseen},
        {"INFO.DAT", megabyte + "\r\ntimeout_turn 2000\r\n", "2000\n180000", 1800 - unseen},
        {"INFO.DAT", "timeout_match 0\ntimeout_turn 3000\n", "3000\n0",
            2700 - unseen},  // no game limit
        {"INFO.DAT", "timeout_match 0\ntimeout_turn 200\n", "200\n0", 125 - unseen},
        {"INFO.DAT", "timeout_match 0\ntimeout_turn 0\n", "0\n0", -75 - unseen},
        // Damaged: nothing usable, so timeouts.dat's seconds stand.
        {"INFO.DAT",
            "x y z\n\ntimeout_turn\ntimeout_turn 99999999999\ntimeout_turn -4\n" + megabyte,
            "30 180000", 8571},
        {"INFO.DAT", "timeout_turn " + megabyte, "30 180000", 8571},
        {"INFO.DAT", std::string("\0\xff\x01 timeout_turn 7", 18), "30 180000", 8571},
    };

    for (const Case& c : cases) {
        ExchangeDir dir;
        dir.Write("TAH.DAT", "o");
        dir.Write("PLOCHA.DAT", MIDGAME);
        dir.Write("TIMEOUTS.DAT", c.timeouts);
        if (*c.name)
            dir.Write(c.name, c.info);
        const Outcome outcome = RunInProcess(dir);
        EXPECT_EQ(outcome.status, EXIT_MOVE_WRITTEN) << c.info.substr(0, 40);
        EXPECT_EQ(outcome.deadline, c.deadline) << c.info.substr(0, 40);
    }
}

TEST(ManagerFiles, MessageFileIsWrittenOnlyWhenTheManagerLeftOne) {
    struct Case {
        const char* name;  // the message file left by the manager, or none
        const char* info;
        const char* expected;
    } cases[] = {
        {"MSG.DAT", "rule 0", "Pentad: depth 15 ev "},
        {"msg.dat", "", " nd "},
        {"MSG.DAT", "rule 1", "freestyle only"},
        {nullptr, "rule 1", nullptr},
    };

    for (const Case& c : cases) {
        ExchangeDir dir;
        dir.Write("tah.dat", "o");
        dir.Write("plocha.dat", MIDGAME);
        dir.Write("info.dat", c.info);
        if (c.name)
            dir.Write(c.name, "");
        ASSERT_EQ(RunInProcess(dir).status, EXIT_MOVE_WRITTEN);
        if (!c.name) {
            EXPECT_FALSE(dir.Exists("msg.dat") || dir.Exists("MSG.DAT"));
            continue;
        }
        const std::string message = dir.Read(c.name);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
    }
}

TranspositionTable* MakeTable(int32_t indexBits) { return TranspositionTable::Create(indexBits); }

TEST(ManagerFiles, MemoryLimitMakesTheTableSmaller) {
    struct Case {
        const char* info;
        int32_t     entries;
    } cases[] = {
        {"max_memory 367001600", (1 << 23) + 7},
        {"max_memory 40000000", (1 << 20) + 7},  // 40 MB less the 16 MiB the rest needs
        {"max_memory 1000", (1 << TranspositionTable::MIN_INDEX_BITS) + 7},  // no way to refuse
        {"max_memory lots", (1 << 23) + 7},
    };

    for (const Case& c : cases) {
        ExchangeDir dir;
        dir.Write("TAH.DAT", "o");
        dir.Write("PLOCHA.DAT", MIDGAME);
        dir.Write("TIMEOUTS.DAT", "0 0");  // the shortest search
        dir.Write("INFO.DAT", c.info);
        dir.Write("MSG.DAT", "");
        TurnOptions options;
        options.directory = dir.path();
        options.seed      = 5;
        options.pause     = [] {};
        options.makeTable = &MakeTable;
        auto e            = std::make_unique<Engine>();
        ASSERT_EQ(RunTurn(*e, options), EXIT_MOVE_WRITTEN) << c.info;
        std::unique_ptr<TranspositionTable> table(e->Table);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->EntryCount, c.entries) << c.info;
        const bool told = dir.Read("MSG.DAT").find("max_memory") != std::string::npos;
        EXPECT_EQ(told, c.entries != (1 << 23) + 7) << c.info;
    }
}

// The built program as today's manager runs it: on an opening the book does not know, a limit of
// 1000 ms in INFO.DAT is kept, where reading TIMEOUTS.DAT's 1000 as seconds would think for the
// game share.
TEST(ManagerFiles, ProgramKeepsTheMillisecondLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "times under the sanitizers say nothing about the engine's";
#endif
    for (bool withInfo : {true, false}) {
        ExchangeDir dir;
        dir.Write("TAH.DAT", "x");
        dir.Write("PLOCHA.DAT", test::BoardFile({{9, 9, 'x'}, {11, 9, 'o'}}));  // not in the book
        dir.Write("TIMEOUTS.DAT", "1000\n60000\n");
        if (withInfo)
            dir.Write("INFO.DAT", "timeout_turn 1000\ntimeout_match 60000\nrule 0\n");
        const std::string command = "cd '" + dir.path().string() + "' && '" PENTAD_BINARY "'";
        const auto        start   = std::chrono::steady_clock::now();
        const int         status  = std::system(command.c_str());
        const auto        took    = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(test::ExitStatusOf(status), 0);
        // Without INFO.DAT the share of 60 s (2307 ms) is the limit, and the search of this opening
        // (about 790,000 positions) ends its schedule after 0.9 to 1.1 s, as fast as the machine
        // is; kept to 1000 ms, it would stop at its 500 ms deadline. The bound lies between the
        // two, clear of both.
        if (withInfo)
            EXPECT_LT(took, std::chrono::milliseconds(1500));
        else
            EXPECT_GT(took, std::chrono::milliseconds(750));
    }
}

}  // namespace
}  // namespace pentad
