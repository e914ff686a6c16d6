// The turn driver, in process with an injected seed and end to end with the built program.

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "driver/engine_setup.h"
#include "driver/exchange_dir.h"
#include "driver/turn.h"
#include "search/transposition_table.h"
#include "support/run_command.h"
#include "support/test_position.h"

namespace pentad {
namespace {

using test::BoardFile;
using test::ExchangeDir;

// Handed to RunTurn as its pause, so the tests do not wait.
void NoPause() { }

// The directory and the seed are fixed by the caller, so a run depends on neither the working
// directory nor a random start.
TurnOptions Options(const ExchangeDir& dir, uint32_t seed) {
    TurnOptions options;
    options.directory = dir.path();
    options.seed      = seed;
    options.pause     = NoPause;
    return options;
}

// Rebuilding the text from the numbers makes the match exact, since sscanf alone would also take
// leading blanks, zeros or trailing text: "07,8" reads as 7 and 8 but is rebuilt as "7,8" and
// refused. The range is left to the callers.
bool ParseAnswer(const std::string& text, int& x, int& y) {
    return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2
        && text == std::to_string(x) + "," + std::to_string(y);
}

// The seeds alternate between the two symbols, so both colours open the game. Each run needs a new
// directory because the answer overwrites the symbol in tah.dat.
TEST(Turn, EmptyBoardIsAnsweredNearTheCentre) {
    for (uint32_t seed = 0; seed < 40; ++seed) {
        ExchangeDir dir;
        dir.Write("tah.dat", seed % 2 ? "x" : "O");
        dir.Write("plocha.dat", BoardFile({}));
        auto e = std::make_unique<Engine>();
        ASSERT_EQ(RunTurn(*e, Options(dir, seed)), EXIT_MOVE_WRITTEN);
        int x = -1, y = -1;
        ASSERT_TRUE(ParseAnswer(dir.Read("tah.dat"), x, y)) << dir.Read("tah.dat");
        EXPECT_TRUE(x >= 7 && x <= 12 && y >= 7 && y <= 12) << x << "," << y;
        // MoveNumber is the count of stones read plus one, so an empty board gives 1; the move
        // just answered is not added.
        EXPECT_EQ(e->MoveNumber, 1);
        // The parameters are installed even though nothing reads them.
        EXPECT_EQ(e->LevelWeight[3], 165);
    }
}

// One generator serves the whole run, in a fixed order: the seed, then the start-up's Zobrist
// keys (two colours, 400 cells, four draws each), then the first move's column and row.
TEST(Turn, FirstMoveDrawsFollowTheZobristKeys) {
    for (uint32_t seed : {0u, 1u, 12345u, 0xdeadbeefu}) {
        ExchangeDir dir;
        dir.Write("tah.dat", "x");
        dir.Write("plocha.dat", BoardFile({}));
        auto e = std::make_unique<Engine>();
        ASSERT_EQ(RunTurn(*e, Options(dir, seed)), EXIT_MOVE_WRITTEN);
        uint32_t state = seed;
        // The test's own copy of the generator: the state wraps at 32 bits and a draw is its upper
        // 16 bits, so it is never negative and % 6 stays in 0..5. From seed 0 the first state is
        // 12345 and the first draw 0.
        auto     next  = [&state] { return int((state = state * 1103515245u + 12345u) >> 16); };
        for (int draw = 0; draw < 2 * 400 * 4; ++draw)
            next();
        // Column and row are drawn in separate statements because their order matters: swapping
        // them would exchange the coordinates.
        const int column = next() % 6 + 7;
        const int row    = next() % 6 + 7;
        EXPECT_EQ(dir.Read("tah.dat"), std::to_string(column) + "," + std::to_string(row)) << seed;
        // Equal end states show that the turn made no draw beyond these 3202, which the answer
        // alone could not tell.
        EXPECT_EQ(e->RandomSeed, state) << seed;
    }
}

// Each run has its own engine and directory, so anything the first turn left behind in the process
// could show up as a different second answer.
TEST(Turn, SameSeedSameFirstMoveAndSeveralTurnsInOneProcess) {
    std::string answers[2];
    for (auto& answer : answers) {
        ExchangeDir dir;
        dir.Write("tah.dat", "x");
        dir.Write("plocha.dat", BoardFile({}));
        auto e = std::make_unique<Engine>();
        ASSERT_EQ(RunTurn(*e, Options(dir, 12345)), EXIT_MOVE_WRITTEN);
        answer = dir.Read("tah.dat");
    }
    EXPECT_EQ(answers[0], answers[1]);
}

TEST(Turn, FailuresPrintTheirMessageAndExit255) {
    struct Case {
        const char* tah;
        const char* plocha;
        const char* message;
    };

    // A null entry means that the file is not written at all, while "" creates an empty one. In
    // the second case the board is empty too, yet the message names tah.dat.
    const Case cases[] = {
        {nullptr, "", "error: file  tah.dat  not found!\n"},
        {"?", "", "error: Wrong file  tah.dat !\n"},
        {"x", nullptr, "error: file  plocha.dat  not found!\n"},
    };
    for (const Case& c : cases) {
        ExchangeDir dir;
        if (c.tah)
            dir.Write("tah.dat", c.tah);
        if (c.plocha)
            dir.Write("plocha.dat", c.plocha);
        auto e = std::make_unique<Engine>();
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunTurn(*e, Options(dir, 1)), EXIT_FAILURE_CODE);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    }
}

TEST(Turn, FullBoardIsRefusedBeforeAnySearch) {
    ExchangeDir dir;
    std::string board;
    for (int y = 0; y < 20; ++y) {
        // Pairs of equal stones, shifted by one pair on every other row, fill all 400 cells
        // without more than two in line in any direction. No five exists, so the refusal can only
        // come from the full board.
        for (int x = 0; x < 20; ++x)
            board += ((x / 2 + y) % 2) ? 'x' : 'o';
        board += '\n';
    }
    dir.Write("tah.dat", "x");
    dir.Write("plocha.dat", board);
    auto e = std::make_unique<Engine>();
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunTurn(*e, Options(dir, 1)), EXIT_FAILURE_CODE);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("full"), std::string::npos);
    // The symbol is still there, so no answer was written over it.
    EXPECT_EQ(dir.Read("tah.dat"), "x");
}

// Entry 0 holds the number of stones, and each colour fills its own entries in steps of two. The
// list therefore follows the cells, not the order of play.
TEST(EngineSetup, MoveListRecordsEachColourInCellOrder) {
    auto e = test::EngineWithRows({"..o.x", "x...o", "....x"});
    ASSERT_TRUE(e);
    // Black's stones 4, 20, 44 at the odd entries, White's 2, 24 at the even ones.
    const int16_t expected[] = {5, 4, 2, 20, 24, 44};
    for (int k = 0; k <= 5; ++k)
        EXPECT_EQ(e->MoveList[k], expected[k]) << k;
    EXPECT_EQ(e->MoveNumber, 5 + 1);
}

// Black's stone number k belongs at entry 2k - 1, so the 200th lands at 399 and the 201st would
// need 401. The stones past that are left out of the list but still count in entry 0 and stand on
// the board, as the last loop checks.
TEST(EngineSetup, MoreThan200StonesOfOneColourStayInsideMoveList) {
    auto e = test::StartedEngine();
    ASSERT_TRUE(e);
    std::fill(std::begin(e->BoardText), std::end(e->BoardText), '-');
    for (int cell = 0; cell < 250; ++cell)
        e->BoardText[cell] = 'X';
    e->BoardText[399] = 'O';
    PlaceBoardText(*e);
    EXPECT_EQ(e->MoveList[0], 251);
    EXPECT_EQ(e->MoveNumber, 252);
    EXPECT_EQ(e->MoveList[399], 199);  // Black's 200th stone, the last that fits
    EXPECT_EQ(e->MoveList[2], 399);    // White's first stone
    for (int cell = 0; cell < 250; ++cell)
        EXPECT_EQ(e->Board[cell], BLACK);
}

// --- The built program, end to end ---

struct ProgramRun {
    int         status;
    std::string output;
};

// The program looks for its files in the current directory, hence the cd. Standard error goes to a
// file of its own so that output holds standard output alone.
ProgramRun RunProgram(const ExchangeDir& dir) {
    const std::string command =
        "cd '" + dir.path().string() + "' && '" PENTAD_BINARY "' > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    // What std::system returns is not the plain exit code on every platform, so it is converted
    // before the tests compare it with 0 or 255.
    return {test::ExitStatusOf(status), dir.Read("stdout.txt")};
}

// No seed is passed here, so only the middle region 7..12 can be checked, not a particular move.
TEST(Program, AnswersAnEmptyBoardAndExitsZero) {
    ExchangeDir dir;
    dir.Write("tah.dat", "x");
    dir.Write("plocha.dat", BoardFile({}));
    const ProgramRun run = RunProgram(dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    int x = -1, y = -1;
    ASSERT_TRUE(ParseAnswer(dir.Read("tah.dat"), x, y));
    EXPECT_TRUE(x >= 7 && x <= 12 && y >= 7 && y <= 12);
}

TEST(Program, MissingFileMessageAndStatus255) {
    ExchangeDir dir;
    dir.Write("tah.dat", "x");
    const ProgramRun run = RunProgram(dir);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "error: file  plocha.dat  not found!\n");
}

// The leading blank is not skipped: " x" is refused although it contains a valid symbol.
TEST(Program, WrongSymbolMessageAndStatus255) {
    ExchangeDir dir;
    dir.Write("tah.dat", " x");
    dir.Write("plocha.dat", BoardFile({}));
    const ProgramRun run = RunProgram(dir);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "error: Wrong file  tah.dat !\n");
}

// A single row of 1048576 empty cells and an unreadable time file must still lead to a move. The
// answer goes into the file under the name it was found by, without a second one in lower case.
TEST(Program, UpperCaseExchangeFilesAndAMegabyteRow) {
    ExchangeDir dir;
    dir.Write("TAH.DAT", "X");
    dir.Write("PLOCHA.DAT", std::string(1 << 20, '-') + "\n");
    dir.Write("TIMEOUTS.DAT", "junk");
    const ProgramRun run = RunProgram(dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(dir.Exists("tah.dat"));
    int x = -1, y = -1;
    EXPECT_TRUE(ParseAnswer(dir.Read("TAH.DAT"), x, y)) << dir.Read("TAH.DAT");
}

}  // namespace
}  // namespace pentad
