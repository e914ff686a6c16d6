// The admission rule on a real search and the solve script's resumption.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "book/book_format.h"
#include "book_builder/results.h"
#include "book_builder/solve.h"
#include "search/transposition_table.h"
#include "support/run_command.h"

namespace pentad::book_builder {
namespace {

namespace fs = std::filesystem;

// Black has an open four (columns 5 to 8 of row 8) and wins at 4,8 or 9,8; the other has a
// vertical one. Both are decided by the root analysis at once: quick to solve.
const char* const OPEN_FOUR_ROW    = "5,8 5,10 6,8 7,10 7,8 9,11 8,8 11,12";
const char* const OPEN_FOUR_COLUMN = "8,4 10,10 8,5 11,12 8,6 6,11 8,7 4,12";

FrameStones Stones(const char* text) {
    FrameStones stones;
    EXPECT_TRUE(ParseStones(text, stones)) << text;
    return stones;
}

TEST(BookBuilderSolve, AWinningMoveIsAdmittedAsTheReply) {
    const std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    ASSERT_TRUE(table);
    const Solution solution = SolvePosition(Stones(OPEN_FOUR_ROW), table.get());
    EXPECT_TRUE(solution.admitted);
    EXPECT_TRUE(solution.searched == FramePoint(4, 8) || solution.searched == FramePoint(9, 8))
        << int(solution.searched);
    EXPECT_EQ(solution.bookMove, solution.searched);
    EXPECT_EQ(FormatStones(solution.stones), FormatStones(Stones(OPEN_FOUR_ROW)));
}

std::string ReadAll(const fs::path& path) {
    std::ifstream      in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BookSolveScript, ARestartSolvesOnlyWhatIsLeft) {
    const fs::path dir =
        fs::temp_directory_path() / ("pentad_book_solve_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string command = "BOOK_DIR=" + dir.string() + " BOOK_TOOL=" + PENTAD_BUILD_DIR
                              + "/pentad-book " + PENTAD_SOURCE_DIR + "/scripts/book-solve -j2";
    std::string output;

    std::ofstream(dir / "positions.txt") << "# two quick positions\n" << OPEN_FOUR_ROW << "\n";
    ASSERT_EQ(test::RunCommand(command, output), 0) << output;
    EXPECT_NE(output.find("solved 1 of 1 (1 this run), admitted 1"), std::string::npos) << output;
    const std::string first = ReadAll(dir / "solved.txt");
    ASSERT_FALSE(first.empty()) << output;

    // A second position joins; the first is not solved again.
    std::ofstream(dir / "positions.txt", std::ios::app) << OPEN_FOUR_COLUMN << "\n";
    ASSERT_EQ(test::RunCommand(command, output), 0) << output;
    EXPECT_NE(output.find("solved 2 of 2 (1 this run), admitted 2"), std::string::npos) << output;
    const std::string both = ReadAll(dir / "solved.txt");
    ASSERT_GT(both.size(), first.size()) << output;
    ASSERT_EQ(both.substr(0, first.size()), first);
    Solution    solution;
    std::string second = both.substr(first.size());
    ASSERT_EQ(second.back(), '\n') << second;
    second.pop_back();
    ASSERT_TRUE(ParseSolution(second, solution)) << second;
    EXPECT_EQ(FormatStones(solution.stones), FormatStones(Stones(OPEN_FOUR_COLUMN)));

    // Nothing left: the results stay as they are.
    ASSERT_EQ(test::RunCommand(command, output), 0) << output;
    EXPECT_EQ(ReadAll(dir / "solved.txt"), both);
    fs::remove_all(dir);
}

// A missing program or a failing stage fails the script with a message naming it; nothing is
// recorded as solved.
TEST(BookSolveScript, AFailingStageFailsTheScript) {
    const fs::path dir =
        fs::temp_directory_path() / ("pentad_book_solve_fail_" + std::to_string(getpid()));
    fs::create_directories(dir / "bin");
    std::ofstream(dir / "positions.txt") << OPEN_FOUR_ROW << "\n";
    // A parallel that fails at once, found first on the PATH.
    std::ofstream(dir / "bin" / "parallel") << "#!/bin/sh\ncat >/dev/null\nexit 3\n";
    fs::permissions(dir / "bin" / "parallel", fs::perms::owner_all);
    const std::string tool   = std::string(PENTAD_BUILD_DIR) + "/pentad-book";
    const std::string script = std::string(PENTAD_SOURCE_DIR) + "/scripts/book-solve";

    struct Case {
        std::string environment;
        const char* named;
    } cases[] = {
        {"PATH=" + (dir / "bin").string() + ":$PATH BOOK_TOOL=" + tool, "parallel ... "},
        {"PATH=" + (dir / "nothing").string() + " BOOK_TOOL=" + tool, "GNU parallel is missing"},
        {"BOOK_TOOL=" + (dir / "no-tool").string(), "no-tool is missing"},
    };

    for (const Case& c : cases) {
        std::string output;
        const int   status =
            test::RunCommand(c.environment + " BOOK_DIR=" + dir.string() + " " + script, output);
        EXPECT_NE(status, 0) << c.environment << "\n" << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << c.environment << "\n" << output;
        EXPECT_EQ(ReadAll(dir / "solved.txt").find(','), std::string::npos) << c.environment;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pentad::book_builder
