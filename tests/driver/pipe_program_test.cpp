// pbrain-pentad end to end: scripted sessions through real pipes, line ends of every kind, time
// limits measured from the outside, and the same move as the file protocol's turn.

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "driver/exchange_dir.h"
#include "driver/pipe_process.h"
#include "driver/turn.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

using namespace std::chrono_literals;
using test::PipeProcess;

// The sanitizer build runs several times slower: its times say nothing about the engine's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool TIMED = false;
#else
constexpr bool TIMED = true;
#endif

std::unique_ptr<PipeProcess> StartEngine(uint32_t seed = 3, const char* option = nullptr) {
    std::vector<std::string> command{PBRAIN_BINARY, "--seed", std::to_string(seed)};
    if (option)
        command.push_back(option);
    return std::make_unique<PipeProcess>(command);
}

bool IsMove(const std::optional<std::string>& answer) {
    int x = -1, y = -1;
    return answer && std::sscanf(answer->c_str(), "%d,%d", &x, &y) == 2 && x >= 0 && x < 20
        && y >= 0 && y < 20 && *answer == std::to_string(x) + "," + std::to_string(y);
}

// One script with the answers it must give, sent with each kind of line end.
TEST(PipeProgram, ScriptedSessionWithEveryLineEnd) {
    const std::vector<std::string> script = {"ABOUT", "START 20", "INFO timeout_turn 0", "",
        "BEGIN", "TURN 0,0", "TAKEBACK 0,0", "PLAY 0,1", "RESTART", "BOARD", "10,10,2", "9,9,1",
        "DONE", "bogus", "END"};
    std::vector<std::string>       first;
    for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
        auto engine = StartEngine();
        for (const std::string& line : script)
            engine->Send(line + lineEnd);
        std::vector<std::string> answers;
        while (auto answer = engine->ReadAnswer(30s))
            answers.push_back(*answer);
        EXPECT_EQ(engine->Wait(10s), 0);
        ASSERT_EQ(answers.size(), 9u) << lineEnd;
        EXPECT_EQ(answers[0].rfind("name=\"Pentad\", version=\"", 0), 0u);
        EXPECT_EQ(answers[1], "OK");
        EXPECT_TRUE(IsMove(answers[2])) << answers[2];
        EXPECT_TRUE(IsMove(answers[3])) << answers[3];
        EXPECT_EQ(answers[4], "OK");
        EXPECT_EQ(answers[5], "0,1");
        EXPECT_EQ(answers[6], "OK");
        EXPECT_TRUE(IsMove(answers[7])) << answers[7];
        EXPECT_EQ(answers[8].rfind("UNKNOWN ", 0), 0u);
        if (first.empty())
            first = answers;
        EXPECT_EQ(answers, first) << "the same seed gives the same game";
    }
}

TEST(PipeProgram, MegabyteLineIsRefusedAndTheSessionGoesOn) {
    auto engine = StartEngine();
    engine->Send("TURN " + std::string(1 << 20, '1') + "\n");
    const auto refused = engine->ReadAnswer(10s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("ERROR ", 0), 0u);
    engine->Send("START 20\n");
    EXPECT_EQ(engine->ReadAnswer(10s), "OK");
}

TEST(PipeProgram, EndAndEndOfInputExitAtOnceWithNothingWritten) {
    for (bool sendEnd : {true, false}) {
        auto engine = StartEngine();
        engine->Send("START 20\n");
        EXPECT_EQ(engine->ReadAnswer(10s), "OK");
        if (sendEnd)
            engine->Send("BOARD\n1,1,1\nEND\n");
        engine->CloseInput();
        EXPECT_EQ(engine->Wait(5s), 0);
        EXPECT_EQ(engine->ReadToEnd(1s), "");
    }
}

// An opening whose full deepening takes seconds: the answer comes within the per-move limit,
// measured from the last line.
TEST(PipeProgram, ShortTimeoutTurnIsKept) {
    const char* stones[] = {"9,9,1", "11,9,2"};  // not in the book
    for (int timeoutTurn : {0, 300, 1000}) {
        auto engine = StartEngine();
        engine->Send("START 20\nINFO timeout_match 180000\nINFO time_left 180000\n");
        engine->Send("INFO timeout_turn " + std::to_string(timeoutTurn) + "\n");
        EXPECT_EQ(engine->ReadAnswer(10s), "OK");
        std::string board = "BOARD\n";
        for (const char* stone : stones)
            board += std::string(stone) + "\n";
        engine->Send(board);
        const auto sent = std::chrono::steady_clock::now();
        engine->Send("DONE\n");
        const auto answer = engine->ReadAnswer(60s);
        const auto took   = std::chrono::steady_clock::now() - sent;
        EXPECT_TRUE(IsMove(answer)) << timeoutTurn;
        if (TIMED && timeoutTurn > 0) {
            EXPECT_LT(took, std::chrono::milliseconds(timeoutTurn)) << timeoutTurn;
        }
    }
}

// With --fixed-schedule, the same position, seed and deadline give the same move as a turn of
// the file protocol.
TEST(PipeProgram, SameMoveAsTheFileProtocol) {
    const std::vector<std::vector<test::Stone>> positions = {
        {{10, 10, 'x'}},
        {{9, 9, 'x'}, {10, 10, 'o'}, {10, 9, 'x'}, {11, 9, 'o'}},
        {{9, 9, 'x'}, {10, 10, 'o'}, {10, 9, 'x'}, {11, 9, 'o'}, {9, 10, 'x'}, {8, 11, 'o'},
            {9, 11, 'x'}},
    };
    for (const auto& position : positions) {
        // The file protocol: x moved first, the engine's symbol is the side to move.
        test::ExchangeDir dir;
        const bool        xToMove = position.size() % 2 == 0;
        dir.Write("tah.dat", xToMove ? "x" : "o");
        std::string plocha = test::BoardFile({});
        for (const test::Stone& stone : position)
            plocha[size_t(stone.y * 21 + stone.x)] = stone.symbol;
        dir.Write("plocha.dat", plocha);
        dir.Write("timeouts.dat", "0 0");  // the shortest search
        TurnOptions options;
        options.directory                     = dir.path();
        options.seed                          = 11;
        options.pause                         = [] {};
        auto                                e = std::make_unique<Engine>();
        std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
        ASSERT_TRUE(table);
        e->Table = table.get();
        ASSERT_EQ(RunTurn(*e, options), EXIT_MOVE_WRITTEN);

        // The pipe protocol: own stones are those of the side to move.
        auto        engine = StartEngine(11, "--fixed-schedule");
        std::string board  = "INFO timeout_turn 0\nBOARD\n";
        for (const test::Stone& stone : position)
            board += std::to_string(stone.x) + "," + std::to_string(stone.y) + ","
                   + ((stone.symbol == 'x') == xToMove ? "1" : "2") + "\n";
        engine->Send(board + "DONE\n");
        EXPECT_EQ(engine->ReadAnswer(30s), dir.Read("tah.dat")) << position.size() << " stones";
    }
}

}  // namespace
}  // namespace pentad
