// The pipe protocol's commands in process: answers, and a position that only changes when a
// command is carried out.

#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#include "driver/pipe_session.h"
#include "search/iterative_deepening.h"
#include "search/time_allocation.h"

namespace pentad {
namespace {

PipeOptions QuickOptions() {
    PipeOptions options;
    options.seed         = 1;
    options.deadlineMs   = 0;  // the shortest search
    options.maxIndexBits = TranspositionTable::MIN_INDEX_BITS;
    return options;
}

// A session writing into a scratch file; Send returns the lines each command wrote.
class Session {
public:
    explicit Session(const PipeOptions& options = QuickOptions()) :
        out(std::tmpfile()), session(options, out) { }

    ~Session() { std::fclose(out); }

    // The lines written for one command line, MESSAGE lines left out.
    std::vector<std::string> Send(const std::string& text, bool* goesOn = nullptr) {
        CommandLine line{text.substr(0, COMMAND_LINE_LIMIT), text.size() > COMMAND_LINE_LIMIT};
        const bool  more = session.HandleLine(line);
        if (goesOn)
            *goesOn = more;
        std::fflush(out);
        std::fseek(out, long(readOffset), SEEK_SET);
        std::vector<std::string> lines;
        std::string              current;
        for (int ch = std::fgetc(out); ch != EOF; ch = std::fgetc(out)) {
            ++readOffset;
            if (ch != '\n') {
                current += char(ch);
                continue;
            }
            if (current.rfind("MESSAGE", 0) != 0)
                lines.push_back(current);
            current.clear();
        }
        return lines;
    }

    std::string One(const std::string& text) {
        const std::vector<std::string> lines = Send(text);
        return lines.size() == 1 ? lines[0] : std::to_string(lines.size()) + " lines";
    }

    std::vector<uint8_t> Position() const {
        return std::vector<uint8_t>(session.Stones(), session.Stones() + CELL_NB);
    }

    std::FILE*  out;
    PipeSession session;
    size_t      readOffset = 0;
};

bool IsMove(const std::string& answer, int& cell) {
    int x = -1, y = -1;
    if (std::sscanf(answer.c_str(), "%d,%d", &x, &y) != 2 || x < 0 || x > 19 || y < 0 || y > 19
        || answer != std::to_string(x) + "," + std::to_string(y))
        return false;
    cell = y * 20 + x;
    return true;
}

TEST(PipeSession, AGameOfTurnsKeepsThePosition) {
    Session s;
    EXPECT_EQ(s.One("START 20"), "OK");
    int first = -1, reply = -1;
    ASSERT_TRUE(IsMove(s.One("BEGIN"), first));
    EXPECT_EQ(s.Position()[first], OWN_STONE);
    ASSERT_TRUE(IsMove(s.One("turn 0,0"), reply));  // any case
    EXPECT_EQ(s.Position()[0], OPPONENT_STONE);
    EXPECT_EQ(s.Position()[reply], OWN_STONE);
    EXPECT_NE(reply, first);

    EXPECT_EQ(s.One("TAKEBACK 0,0"), "OK");
    EXPECT_EQ(s.Position()[0], NO_STONE);
    EXPECT_EQ(s.One("PLAY 1,0"), "1,0");
    EXPECT_EQ(s.Position()[1], OWN_STONE);
    EXPECT_EQ(s.One("RESTART"), "OK");
    EXPECT_EQ(s.Position(), std::vector<uint8_t>(CELL_NB, NO_STONE));
}

// Every faulty command is answered with ERROR or UNKNOWN and leaves the position as it was.
TEST(PipeSession, BadInputIsRefusedAndChangesNothing) {
    const std::string                           megabyte(1 << 20, '7');
    const std::vector<std::vector<std::string>> cases = {
        {"TURN 10,10"},  // taken
        {"TURN 20,3"},
        {"TURN -1,3"},
        {"TURN 99999999999999999999999,1"},
        {"TURN 3"},
        {"TURN 3;4"},
        {"TURN"},
        {"TURN 1,2,3"},
        {"TAKEBACK 5,5"},  // empty
        {"PLAY 10,10"},
        {"BEGIN"},  // the board is not empty
        {"DONE"},
        {"START 15"},
        {"START"},
        {"RECTSTART 20,15"},
        {"RECTSTART 20"},
        {"INFO timeout_turn abc"},
        {"INFO max_memory -5"},
        {"INFO"},
        {"XYZZY 1,2"},
        {"TURN " + megabyte},
        {megabyte},
        {"BOARD", "1,1,1", "1,1,2", "DONE"},  // a stone listed twice
        {"BOARD", "1,1,3", "DONE"},           // continuous games
        {"BOARD", "1,1,0", "DONE"},
        {"BOARD", "1,1", "DONE"},
        {"BOARD", "25,1,1", "DONE"},
        {"BOARD", "garbage", "DONE"},
        {"BOARD", megabyte, "DONE"},
    };
    for (const auto& commands : cases) {
        Session s;
        s.Send("BOARD");
        s.Send("10,10,2");
        int move = -1;
        ASSERT_TRUE(IsMove(s.One("DONE"), move));
        const std::vector<uint8_t> before = s.Position();
        std::vector<std::string>   answers;
        for (const std::string& command : commands)
            for (const std::string& line : s.Send(command))
                answers.push_back(line);
        const std::string shown = commands.front().substr(0, 40);
        ASSERT_EQ(answers.size(), 1u) << shown;
        EXPECT_TRUE(answers[0].rfind("ERROR ", 0) == 0 || answers[0].rfind("UNKNOWN ", 0) == 0)
            << shown << ": " << answers[0];
        EXPECT_EQ(s.Position(), before) << shown;
        EXPECT_EQ(s.One("TAKEBACK 10,10"), "OK") << shown;  // the session goes on
    }
}

TEST(PipeSession, BoardInAnyOrderGivesTheSameMove) {
    const std::vector<std::string> stones = {"9,9,1", "10,10,2", "9,10,1", "10,9,2", "11,11,2"};
    std::string                    answers[2];
    for (int order = 0; order < 2; ++order) {
        Session s;
        s.Send("BOARD");
        for (size_t i = 0; i < stones.size(); ++i)
            s.Send(stones[order ? stones.size() - 1 - i : i]);
        answers[order] = s.One("DONE");
    }
    int move = -1;
    EXPECT_TRUE(IsMove(answers[0], move)) << answers[0];
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(PipeSession, EndStopsEvenInsideABoard) {
    for (const char* last : {"END", "end"}) {
        Session s;
        s.Send("BOARD");
        s.Send("1,1,1");
        bool goesOn = true;
        EXPECT_TRUE(s.Send(last, &goesOn).empty());
        EXPECT_FALSE(goesOn);
    }
}

TEST(PipeSession, RulesOtherThanFreestyleAreRefused) {
    Session s;
    EXPECT_TRUE(s.Send("INFO rule 1").empty());
    EXPECT_EQ(s.One("BEGIN").rfind("ERROR ", 0), 0u);
    EXPECT_EQ(s.One("TURN 3,3").rfind("ERROR ", 0), 0u);
    EXPECT_EQ(s.Position(), std::vector<uint8_t>(CELL_NB, NO_STONE));
    s.Send("INFO rule 0");
    int move = -1;
    EXPECT_TRUE(IsMove(s.One("TURN 3,3"), move));
}

TEST(PipeSession, MemoryLimitShrinksTheTableOrRefuses) {
    PipeOptions options  = QuickOptions();
    options.maxIndexBits = TranspositionTable::FULL_INDEX_BITS;
    Session s(options);
    int     move = -1;
    s.Send("INFO max_memory 50000000");
    ASSERT_TRUE(IsMove(s.One("TURN 3,3"), move));
    ASSERT_NE(s.session.Table(), nullptr);
    EXPECT_LE(ENGINE_MEMORY_RESERVE + size_t(s.session.Table()->EntryCount) * sizeof(TTEntry),
        50'000'000u);
    EXPECT_GT(size_t(s.session.Table()->EntryCount) * 2 * sizeof(TTEntry) + ENGINE_MEMORY_RESERVE,
        50'000'000u);  // the largest power of two that fits

    s.Send("INFO max_memory 1000");
    EXPECT_EQ(s.One("TURN 0,19").rfind("ERROR ", 0), 0u);
    s.Send("INFO max_memory 0");
    const std::string answer = s.One("TURN 0,19");
    ASSERT_TRUE(IsMove(answer, move)) << answer;
    EXPECT_EQ(s.session.Table()->IndexMask, (1 << TranspositionTable::FULL_INDEX_BITS) - 1);
}

// Whatever a manager sends about time, the deadline is defined and the deepening ends: after the
// first iteration when the time is gone, and at the last budget that fits 32 bits when neither
// limit binds (every iteration here is an instant win, so only the clock or the budget ends it).
TEST(PipeSession, TimeSettingsOfEveryKindGiveADeadlineAndAnEnd) {
    constexpr int32_t MAX     = std::numeric_limits<int32_t>::max();
    const int32_t     divisor = ExpectedOwnMoves(4) + 1 - 4;  // 8 stones: 4 moves each

    struct Case {
        std::vector<std::string> info;
        int32_t                  deadline;
        int32_t                  iterations;
    };

    const Case cases[] = {
        {{}, 180000 / divisor, DEEPEST_ITERATION},  // unsent: 30 s a move, 180 s a game
        {{"timeout_turn 0"}, -MIN_PIPE_MARGIN_MS, 1},
        {{"timeout_turn 0", "timeout_match 0"}, -MIN_PIPE_MARGIN_MS, 1},
        {{"timeout_match 180000", "time_left 0"}, 0, 1},
        {{"timeout_match 180000", "time_left -5000"}, -5000 / divisor, 1},
        {{"timeout_match 0", "timeout_turn 5000"}, 4500, DEEPEST_ITERATION},
        {{"timeout_match 0"}, 29500, DEEPEST_ITERATION},
        {{"timeout_match 0", "time_left 0", "timeout_turn 300"}, 270, DEEPEST_ITERATION},
        {{"timeout_turn 2147483647", "timeout_match 0"}, MAX / divisor, DEEPEST_ITERATION},
        {{"timeout_turn 2147483647", "timeout_match 2147483647", "time_left 2147483647"},
            MAX / divisor, DEEPEST_ITERATION},
    };
    for (const Case& c : cases) {
        PipeOptions options = QuickOptions();
        options.deadlineMs.reset();
        Session s(options);
        EXPECT_EQ(s.One("START 20"), "OK");
        std::string shown;
        for (const std::string& info : c.info) {
            EXPECT_TRUE(s.Send("INFO " + info).empty()) << info;
            shown += info + "; ";
        }
        for (const char* stone :
            {"BOARD", "1,4,1", "2,4,1", "3,4,1", "4,4,1", "1,8,2", "2,8,2", "3,8,2", "4,8,2"})
            EXPECT_TRUE(s.Send(stone).empty());
        EXPECT_EQ(s.One("DONE"), "0,4") << shown;
        const Engine& e = *s.session.LastEngine();
        EXPECT_EQ(e.Deadline, c.deadline) << shown;
        EXPECT_EQ(e.Iteration, c.iterations) << shown;
    }
}

// The table is cleared once the answer is out, while the opponent thinks: clearing it at the start
// of the next move cost that move a third of a 100 ms limit (most of a second in the sanitizer
// build) before its search began.
TEST(PipeSession, TableIsClearedOffTheClockOfTheNextMove) {
    PipeOptions options = QuickOptions();
    options.deadlineMs  = 100;  // long enough for the search to fill the table
    Session s(options);
    int     move = -1;
    EXPECT_EQ(s.One("START 20"), "OK");
    for (const char* turn : {"TURN 9,9", "TURN 10,9"}) {
        ASSERT_TRUE(IsMove(s.One(turn), move));
        const TranspositionTable& table = *s.session.Table();
        int                       used  = 0;
        for (int32_t i = 0; i < table.EntryCount; ++i)
            used += table.Entries[i].Depth != 0;
        EXPECT_EQ(used, 0) << "after " << turn;
    }
}

}  // namespace
}  // namespace pentad
