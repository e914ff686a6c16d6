// The pipe protocol's commands in process: answers, and a position that only changes when a
// command is carried out.

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/pipe_session.h"
#include "search/iterative_deepening.h"
#include "search/root_search.h"
#include "search/time_allocation.h"
#include "support/memory_stream.h"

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
        out(test::OpenTempFile()), session(options, out) { }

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
            else
                messages.push_back(current);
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

    std::FILE*               out;
    PipeSession              session;
    size_t                   readOffset = 0;
    std::vector<std::string> messages;  // every MESSAGE line so far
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
        {"START 14"},  // the sizes played are 15 to 20
        {"START 21"},
        {"START"},
        {"RECTSTART 20,15"},
        {"RECTSTART 14,14"},
        {"RECTSTART 21,21"},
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

// Square boards of 15 to 20: the size holds until the next START or RECTSTART (RESTART keeps
// it), cells beyond it are refused as off the board, and the engine's moves stay on it.
TEST(PipeSession, SmallerBoards) {
    for (const char* start : {"START 15", "RECTSTART 15,15", "start 17"}) {
        Session   s;
        const int size = start[0] == 'R' ? 15 : std::atoi(start + 6);
        ASSERT_EQ(s.One(start), "OK") << start;
        EXPECT_EQ(s.session.BoardSize(), size);
        const std::string past = std::to_string(size);
        EXPECT_EQ(s.One("TURN " + past + ",0"),
            "ERROR TURN: x and y must lie in 0.." + std::to_string(size - 1));
        EXPECT_EQ(s.One("PLAY 0," + past).rfind("ERROR PLAY:", 0), 0u);
        int move = -1;
        ASSERT_TRUE(IsMove(s.One("TURN " + std::to_string(size - 1) + ",0"), move)) << start;
        EXPECT_LT(move % 20, size);
        EXPECT_LT(move / 20, size);

        // A BOARD with a stone beyond the edge is refused and changes nothing.
        const std::vector<uint8_t> before = s.Position();
        s.Send("BOARD");
        s.Send("3,3,1");
        s.Send(past + ",3,2");
        EXPECT_EQ(s.One("DONE"), "ERROR BOARD: x and y must lie in 0.." + std::to_string(size - 1));
        EXPECT_EQ(s.Position(), before);

        // Stones along the last row and column: every answer on the board.
        EXPECT_EQ(s.One("RESTART"), "OK");
        EXPECT_EQ(s.session.BoardSize(), size);
        for (int i = 0; i < 6; ++i) {
            const int         edge   = size - 1;
            const std::string turn   = i % 2 ? std::to_string(edge) + "," + std::to_string(edge - i)
                                             : std::to_string(edge - i) + "," + std::to_string(edge);
            const std::string answer = s.One("TURN " + turn);
            ASSERT_TRUE(IsMove(answer, move)) << start << " " << turn << ": " << answer;
            EXPECT_LT(move % 20, size) << answer;
            EXPECT_LT(move / 20, size) << answer;
        }
    }
    // A four on the last row, blocked at 9,14: the five in the corner is played.
    Session win;
    EXPECT_EQ(win.One("START 15"), "OK");
    for (const char* line :
        {"BOARD", "10,14,1", "11,14,1", "12,14,1", "13,14,1", "9,14,2", "0,0,2", "0,2,2", "2,0,2"})
        win.Send(line);
    EXPECT_EQ(win.One("DONE"), "14,14");

    Session s;
    EXPECT_EQ(s.One("START 15"), "OK");
    EXPECT_EQ(s.One("START 20"), "OK");
    int move = -1;
    EXPECT_TRUE(IsMove(s.One("TURN 19,19"), move));
    EXPECT_EQ(s.One("START 14"), "ERROR Pentad plays square boards from 15x15 to 20x20");
    EXPECT_EQ(s.session.BoardSize(), 20);
}

// The first move is drawn from the 6 x 6 middle of the board: 4..9 on 15 x 15, 7..12 on 20 x 20.
TEST(PipeSession, FirstMoveInTheMiddleOfEachSize) {
    for (int size : {15, 16, 20}) {
        const int     first = (size - 6) / 2;
        std::set<int> columns, rows;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            PipeOptions options = QuickOptions();
            options.seed        = seed;
            Session s(options);
            ASSERT_EQ(s.One("START " + std::to_string(size)), "OK");
            int move = -1;
            ASSERT_TRUE(IsMove(s.One("BEGIN"), move));
            columns.insert(move % 20);
            rows.insert(move / 20);
        }
        const std::set<int> region = {first, first + 1, first + 2, first + 3, first + 4, first + 5};
        EXPECT_EQ(columns, region) << "size " << size;
        EXPECT_EQ(rows, region) << "size " << size;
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

// INFO thread_num has no answer: a count of 0 or junk is ignored with a MESSAGE, a count above the
// machine's threads is capped with one, and the moves of a session on several threads are legal
// and counted on all of them.
TEST(PipeSession, ThreadCountsAreTakenCappedOrIgnored) {
    PipeOptions options = QuickOptions();
    options.deadlineMs  = 100;
    Session s(options);
    EXPECT_EQ(s.One("START 20"), "OK");
    s.messages.clear();
    for (const char* bad : {"0", "-3", "two", ""}) {
        EXPECT_EQ(s.Send(std::string("INFO thread_num ") + bad).size(), 0u) << bad;
        ASSERT_EQ(s.messages.size(), 1u) << bad;
        EXPECT_EQ(s.messages[0].rfind(std::string("MESSAGE thread_num ") + bad + " ignored", 0), 0u)
            << s.messages[0];
        s.messages.clear();
    }
    EXPECT_EQ(s.Send("INFO thread_num 100000").size(), 0u);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].rfind("MESSAGE thread_num 100000 capped at ", 0), 0u) << s.messages[0];
    s.messages.clear();
    EXPECT_EQ(s.Send("INFO thread_num 2").size(), 0u);
    EXPECT_EQ(s.messages.size(), size_t(HardwareThreads() < 2));  // capped on a one-core machine
    int move = -1;
    for (const char* turn : {"TURN 9,9", "TURN 10,10", "TURN 8,11"}) {
        const std::string answer = s.One(turn);
        ASSERT_TRUE(IsMove(answer, move)) << answer;
    }
}

// Whatever a manager sends about time, the time plan gives a defined hard limit, and a move the
// root analysis decides alone (here an instant five) ends the deepening after one iteration. The
// hard limit never passes the per-move limit less its margin, nor a fifth of the time left
// (8 stones: 4 moves each, so the target spreads the time left over 20 moves).
TEST(PipeSession, TimeSettingsOfEveryKindGiveADeadlineAndAnEnd) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();

    struct Case {
        std::vector<std::string> info;
        int32_t                  deadline;
    };

    const Case cases[] = {
        {{}, 29500},  // unsent: 30 s a move, 180 s a game
        {{"timeout_turn 0"}, -MIN_PIPE_MARGIN_MS},
        {{"timeout_turn 0", "timeout_match 0"}, -MIN_PIPE_MARGIN_MS},
        {{"timeout_match 180000", "time_left 0"}, 0},
        {{"timeout_match 180000", "time_left -5000"}, 0},
        {{"timeout_match 120000", "time_left 20000", "timeout_turn 5000"}, 4000},
        {{"timeout_match 0", "timeout_turn 5000"}, 4500},
        {{"timeout_match 0"}, 29500},
        {{"timeout_match 0", "time_left 0", "timeout_turn 300"}, 270},
        {{"timeout_turn 2147483647", "timeout_match 0"}, MAX / 5},
        {{"timeout_turn 2147483647", "timeout_match 2147483647", "time_left 2147483647"}, MAX / 5},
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
        EXPECT_EQ(e.Iteration, 1) << shown;
        EXPECT_EQ(e.RootDecided, ROOT_DECIDED_WIN) << shown;
    }
}

// Nothing follows the answer: managers suspend the engine the moment it arrives, so the table is
// left as the search left it, and the next search empties it itself (the search tests check that
// it then sees none of the old entries).
TEST(PipeSession, AnswerLeavesTheTableAsTheSearchLeftIt) {
    PipeOptions options = QuickOptions();
    options.deadlineMs  = 100;  // long enough for the search to store positions
    Session s(options);
    int     move = -1;
    EXPECT_EQ(s.One("START 20"), "OK");
    for (const char* turn : {"TURN 9,9", "TURN 10,9"}) {
        ASSERT_TRUE(IsMove(s.One(turn), move));
        const TranspositionTable& table = *s.session.Table();
        int                       used  = 0;
        for (int32_t i = 0; i < table.EntryCount; ++i)
            used += table.Read(i).Depth != 0;
        EXPECT_GT(used, 0) << "after " << turn;
    }
}

// Every iteration is a MESSAGE of `key value` pairs that managers read by their keywords. A search
// stopped before its first root move ended has no score, and says so rather than showing a loss.
TEST(PipeSession, IterationMessagesUseTheManagersWords) {
    // The figures by a pattern, the line by its words: libstdc++ matches a pattern recursively,
    // once per character, and a whole line overflows the 2 MB stack of a Windows test.
    const std::regex figures("MESSAGE depth (\\d+) ev (-?\\d+|none) nd \\d+ sp \\d+ tm \\d+ pv");
    const std::regex movePattern("\\d+,\\d+");
    const std::regex clockNote(" by the clock[a-z ]*\\)");
    for (const int32_t deadline : {0, 60}) {
        PipeOptions options = QuickOptions();
        options.deadlineMs  = deadline;
        Session s(options);
        int     move = -1;
        EXPECT_EQ(s.One("START 20"), "OK");
        ASSERT_TRUE(IsMove(s.One("TURN 9,9"), move));
        // The small table of the quick options is told first.
        ASSERT_EQ(s.messages[0].rfind("MESSAGE transposition table of", 0), 0u) << s.messages[0];
        s.messages.erase(s.messages.begin());
        ASSERT_FALSE(s.messages.empty());
        int depth = 13;
        // What the threat checks found is told beside the iterations.
        std::erase_if(s.messages,
            [](const std::string& m) { return m.rfind("MESSAGE threat search:", 0) == 0; });
        for (const std::string& message : s.messages) {
            std::smatch fields;
            ASSERT_TRUE(
                std::regex_search(message, fields, figures, std::regex_constants::match_continuous))
                << message;
            std::istringstream rest(fields.suffix().str());
            std::string        word;
            int                moves = 0;
            while (rest >> word && word[0] != '(') {
                const bool isMove = std::regex_match(word, movePattern);
                EXPECT_TRUE(isMove) << message;
                moves += isMove;
            }
            EXPECT_GT(moves, 0) << message;
            if (word[0] == '(') {  // a note on the clock ends the line
                std::string note;
                std::getline(rest, note);
                EXPECT_TRUE(word == "(stopped" && std::regex_match(note, clockNote)) << message;
            }
            EXPECT_EQ(std::stoi(fields[1]), depth += 2) << message;
            EXPECT_NE(fields[2], "-32000") << message;
        }
        if (deadline == 0) {
            ASSERT_EQ(s.messages.size(), 1u);
            EXPECT_NE(s.messages[0].find(" ev none "), std::string::npos) << s.messages[0];
            EXPECT_NE(s.messages[0].find("(stopped by the clock before any move was searched)"),
                std::string::npos)
                << s.messages[0];
        }
    }
}

}  // namespace
}  // namespace pentad

namespace pentad {
namespace {

// The pattern search plays through the same protocol: legal moves in a game of turns, its five
// and its blocks told as decided moves, the iterations in the managers' words.
TEST(PipeSession, PatternSearchPlaysTheSameProtocol) {
    PipeOptions options   = QuickOptions();
    options.patternSearch = true;
    options.deadlineMs    = 30;
    Session s(options);
    EXPECT_EQ(s.One("START 15"), "OK");
    int cell = -1;
    ASSERT_TRUE(IsMove(s.One("BEGIN"), cell));
    for (const char* turn : {"TURN 3,3", "TURN 11,3", "TURN 3,11"}) {
        ASSERT_TRUE(IsMove(s.One(turn), cell)) << turn;
        EXPECT_EQ(s.Position()[cell], OWN_STONE);
    }
    // Four own stones in a row with both ends free: the five is played at once.
    s.Send("RESTART");
    s.messages.clear();
    s.Send("BOARD");
    for (const char* line :
        {"5,5,1", "6,5,1", "7,5,1", "8,5,1", "5,9,2", "7,11,2", "12,12,2", "13,2,2"})
        s.Send(line);
    const std::string answer = s.One("DONE");
    EXPECT_TRUE(answer == "4,5" || answer == "9,5") << answer;
    bool told = false;
    for (const std::string& m : s.messages)
        told |= m.rfind("MESSAGE five ", 0) == 0;
    EXPECT_TRUE(told);

    // A quiet position: every iteration says depth, ev, nd, sp, tm and pv.
    s.Send("RESTART");
    s.messages.clear();
    s.Send("BOARD");
    for (const char* line : {"7,7,1", "8,8,2", "7,8,1", "6,6,2"})
        s.Send(line);
    ASSERT_TRUE(IsMove(s.One("DONE"), cell));
    ASSERT_FALSE(s.messages.empty());
    for (const std::string& m : s.messages) {
        if (m.rfind("MESSAGE depth ", 0) == 0) {
            for (const char* word : {" ev ", " nd ", " sp ", " tm ", " pv "})
                EXPECT_NE(m.find(word), std::string::npos) << m;
        }
    }
}

}  // namespace
}  // namespace pentad
