// The bench's position files: what a line gives, and the lines it refuses with their number.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bench_position_file.h"

namespace pentad::bench {
namespace {

namespace fs = std::filesystem;

// Each test puts a small text into the system's temporary directory, passes its path to
// ReadPositionFile and checks the returned flag together with the positions or the error text. A
// file left under the same name is overwritten, and the test removes its file after the checks.
fs::path WriteFile(const char* name, const std::string& content) {
    const fs::path path = fs::temp_directory_path() / (std::string("pentad_bench_") + name);
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // path is returned. Binary mode keeps "\r\n" as written.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(BenchPositionFile, ReadsStonesInTurnSkippingCommentsAndEmptyLines) {
    const fs::path path =
        WriteFile("good.txt", "# two positions\n\n9,9 10,9 0,19   # Black, White, Black\n"
                              "  \t\n19,0 3,4\r\n");
    std::vector<BoardPosition> positions;
    std::string                error;
    ASSERT_TRUE(ReadPositionFile(path.string().c_str(), positions, error)) << error;
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].name, "line 3");
    EXPECT_EQ(positions[1].name, "line 5");
    const std::string first(positions[0].boardText, CELL_NB);
    EXPECT_EQ(first[CellOf(9, 9)], 'X');
    EXPECT_EQ(first[CellOf(10, 9)], 'O');
    EXPECT_EQ(first[CellOf(0, 19)], 'X');
    EXPECT_EQ(std::count(first.begin(), first.end(), '-'), CELL_NB - 3);
    const std::string second(positions[1].boardText, CELL_NB);
    // Black starts again on each line, although the first position also ended with Black.
    EXPECT_EQ(second[CellOf(19, 0)], 'X');
    EXPECT_EQ(second[CellOf(3, 4)], 'O');
    fs::remove(path);
}

TEST(BenchPositionFile, RefusesWhatIsNoStoneOnTheBoardNamingTheLine) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"9,9 20,1", "positions:2: \"20,1\" is no x,y on the board"},
        {"9,9 1,-1", "\"1,-1\" is no x,y on the board"},
        {"+1,2", "\"+1,2\" is no x,y on the board"},
        {"1,2,3", "\"1,2,3\" is no x,y on the board"},
        {"1;2", "\"1;2\" is no x,y on the board"},
        {"a,b", "\"a,b\" is no x,y on the board"},
        {"7,7 8,8 7,7", "positions:2: 7,7 is given twice"},
    };

    for (const auto& c : cases) {
        const fs::path path = WriteFile("positions", std::string("1,1\n") + c.line + "\n");
        std::vector<BoardPosition> positions;
        std::string                error;
        EXPECT_FALSE(ReadPositionFile(path.string().c_str(), positions, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
        fs::remove(path);
    }
    std::vector<BoardPosition> positions;
    std::string                error;
    EXPECT_FALSE(ReadPositionFile("/nonexistent/pentad/positions.txt", positions, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace pentad::bench
