// The search end to end: the built program on random positions within its time, and two searched
// turns in one process sharing one transposition table.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "driver/exchange_dir.h"
#include "driver/turn.h"
#include "search/clock.h"
#include "search/search_setup.h"
#include "search/transposition_table.h"
#include "support/run_command.h"

namespace pentad {
namespace {

using test::ExchangeDir;

// A position as the manager writes it: 20 rows of 20 characters, 'x', 'o' or '-'.
struct Position {
    std::string rows[BOARD_SIZE];

    Position() {
        for (auto& row : rows)
            row.assign(BOARD_SIZE, '-');
    }

    char& at(int x, int y) { return rows[y][size_t(x)]; }

    std::string File() const {
        std::string text;
        for (const auto& row : rows)
            text += row + "\n";
        return text;
    }

    // True when some five cells in a row through (x, y) hold four or more of its symbol.
    bool InFour(int x, int y) const {
        const int  steps[4][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}};
        const char symbol      = rows[y][size_t(x)];
        for (const auto& s : steps)
            for (int first = -4; first <= 0; ++first) {
                int own = 0;
                for (int k = first; k < first + 5; ++k) {
                    const int cx = x + k * s[0], cy = y + k * s[1];
                    if (cx < 0 || cx >= BOARD_SIZE || cy < 0 || cy >= BOARD_SIZE) {
                        own = 0;
                        break;
                    }
                    own += rows[cy][size_t(cx)] == symbol;
                }
                if (own >= 4)
                    return true;
            }
        return false;
    }
};

// `stones` stones anywhere on the board, x and o in turn (x moved first), with no four of either
// symbol: a game that has not ended, and no move forced at once.
Position RandomPosition(std::mt19937& random, int stones) {
    Position position;
    for (int placed = 0; placed < stones;) {
        const int x = int(random() % BOARD_SIZE), y = int(random() % BOARD_SIZE);
        if (position.at(x, y) != '-')
            continue;
        position.at(x, y) = placed % 2 == 0 ? 'x' : 'o';
        if (position.InFour(x, y)) {
            position.at(x, y) = '-';
            continue;
        }
        ++placed;
    }
    return position;
}

// The answer "x,y" of an empty cell of the position, or a message why it is not one.
std::string CheckAnswer(const std::string& text, const Position& position) {
    int x = -1, y = -1;
    if (std::sscanf(text.c_str(), "%d,%d", &x, &y) != 2
        || text != std::to_string(x) + "," + std::to_string(y))
        return "malformed answer '" + text + "'";
    if (x < 0 || x >= BOARD_SIZE || y < 0 || y >= BOARD_SIZE)
        return "answer off the board: " + text;
    if (position.rows[y][size_t(x)] != '-')
        return "answer on a stone: " + text;
    return "";
}

TEST(ProgramSearch, RandomPositionsAnsweredWithinTheDeadline) {
    // One second per move less the 500 ms margin: the deadline is 500 ms after the start. The
    // overrun allowed covers the program's start and a Debug build with sanitizers.
    constexpr int DEADLINE_MS = 500;
    constexpr int OVERRUN_MS  = 2500;

    std::mt19937     random(20260611);
    std::vector<int> counts = {1, 150};
    while (counts.size() < 6)
        counts.push_back(1 + int(random() % 150));
    for (const int stones : counts) {
        const Position position = RandomPosition(random, stones);
        ExchangeDir    dir;
        // The side to move's symbol in lower case: the board is used as read.
        dir.Write("tah.dat", stones % 2 == 0 ? "x" : "o");
        dir.Write("plocha.dat", position.File());
        dir.Write("timeouts.dat", "1 100000");

        const std::string command =
            "cd '" + dir.path().string() + "' && '" PENTAD_BINARY "' > stdout.txt 2> stderr.txt";
        const auto start  = std::chrono::steady_clock::now();
        const int  status = std::system(command.c_str());
        const auto ms     = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start)
                            .count();

        EXPECT_EQ(test::ExitStatusOf(status), 0) << stones << " stones\n" << position.File();
        EXPECT_EQ(dir.Read("stdout.txt"), "") << stones << " stones";
        EXPECT_EQ(CheckAnswer(dir.Read("tah.dat"), position), "") << stones << " stones\n"
                                                                  << position.File();
        EXPECT_LE(ms, DEADLINE_MS + OVERRUN_MS) << stones << " stones\n" << position.File();
    }
}

void NoPause() { }

// A quiet middle game of ten stones: Black to move.
Position MiddleGame() {
    Position          position;
    const char* const rows[] = {
        "........o", ".......xx.o", "......o.xx", "........x.o", ".......o"};
    for (int k = 0; k < 5; ++k)
        for (int x = 0; rows[k][x]; ++x)
            if (rows[k][x] != '.')
                position.at(x, 7 + k) = rows[k][x];
    return position;
}

// One searched turn on a fresh engine with the clock already past any deadline.
struct Turn {
    std::unique_ptr<Engine> e = std::make_unique<Engine>();
    ManualClock             clock;
    int                     status = -1;
    std::string             answer;

    Turn(TranspositionTable& table, const Position& position, uint32_t seed) {
        ExchangeDir dir;
        dir.Write("tah.dat", "x");
        dir.Write("plocha.dat", position.File());
        clock.now         = test::FAR_DEADLINE;
        e->RunClockSource = &clock;
        e->Table          = &table;
        TurnOptions options;
        options.directory = dir.path();
        options.seed      = seed;
        options.pause     = NoPause;
        status            = RunTurn(*e, options);
        answer            = dir.Read("tah.dat");
    }
};

TEST(ProgramSearch, TwoTurnsInOneProcessShareTheTable) {
    TranspositionTable& table    = test::ClearedTable();
    const Position      position = MiddleGame();
    const uint32_t      seed     = 4242;

    Turn first(table, position, seed);
    ASSERT_EQ(first.status, EXIT_MOVE_WRITTEN);
    EXPECT_EQ(CheckAnswer(first.answer, position), "");
    ASSERT_GT(first.e->RootList[0], 1) << "the root must be searched, not answered at once";
    const uint64_t analysed = first.e->NodesAnalysed;
    EXPECT_GT(analysed, 1u);

    // In between, the table is used: every move from the position gets an exact entry of the
    // first iteration that would end its node at once, were it still there in the next turn.
    const Engine&         e = *first.e;
    std::vector<uint64_t> keys;
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (e.Board[cell] == EMPTY) {
            keys.push_back(e.PositionKey ^ e.ZobristKeys[BLACK * CELL_NB + cell]);
            table.Store(keys.back(), 1000, -1, 12345, EXACT, 1);
        }

    // The same seed and position give the same search: the turn's clearing emptied the table.
    Turn second(table, position, seed);
    ASSERT_EQ(second.status, EXIT_MOVE_WRITTEN);
    EXPECT_EQ(second.answer, first.answer);
    EXPECT_EQ(CheckAnswer(second.answer, position), "");
    EXPECT_EQ(second.e->NodesAnalysed, analysed);
    // Past the deadline nothing is stored, so none of the entries is left in the table.
    TTEntry found;
    for (const uint64_t key : keys)
        EXPECT_EQ(table.Probe(key, found), -1);
}

}  // namespace
}  // namespace pentad
