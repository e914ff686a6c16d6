// The text form of the book, its compilation at build time and the pentad-book tool.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "book/book_text.h"
#include "support/run_command.h"

namespace pentad {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;

TEST(BookText, ParsesSortsAndCanonicalises) {
    const char*                text = "# a comment\n"
                                      "\n"
                                      "9,9 10,10 5,5 6,6 -> 4,4   # four stones, each colour out of order\n"
                                      "  8,8 7,7 -> 9,7\r\n"
                                      "8,8 8,7 -> 9,7\n";
    std::vector<BookTextError> errors;
    auto                       records = ParseBookText(text, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().what;
    ASSERT_EQ(records.size(), 3u);
    // Parsing keeps the order of the text; sorting is a separate step that has to come before
    // encoding, since a valid block has its shorter records first.
    SortBookRecords(records);
    // Each record keeps its source line through the sort. The two short records move ahead of the
    // long one, and 0x88 0x77 comes before 0x88 0x78.
    EXPECT_EQ(records[0].line, 4);
    EXPECT_EQ(records[1].line, 5);
    EXPECT_EQ(records[2].line, 3);
    // In the long record Black's 9,9 and 5,5 become 0x55 and 0x99, White's 10,10 and 6,6 become
    // 0x66 and 0xaa. The colours then alternate, Black first, and the reply 0x44 follows.
    const std::vector<uint8_t> expected = {
        3, 0x88, 0x77, 0x79, 3, 0x88, 0x78, 0x79, 5, 0x55, 0x66, 0x99, 0xaa, 0x44, 255};
    const auto block = EncodeBook(records);
    EXPECT_EQ(block, expected);
    // Two records of four bytes come first, so index 8 is the third record's length byte. The text
    // comes back in canonical order, not as it was typed.
    EXPECT_EQ(FormatBookRecord(&block[8]), "5,5 6,6 9,9 10,10 -> 4,4");
}

TEST(BookText, FaultyLinesAreReportedWithTheirNumbers) {
    struct Case {
        const char* line;
        const char* what;
    };

    // The stone count must be even and not zero, and the arrow must stand apart from the points:
    // in the last case "7,7->" is not taken as a point and an arrow.
    const Case cases[] = {
        {"8,8 7,7 9,7", "no '->'"},
        {"8,8 7,7 ->", "one reply"},
        {"8,8 7,7 -> 9,7 1,1", "one reply"},
        {"8,8 -> 9,7", "1 stones"},
        {"8,8 7,7 6,6 -> 9,7", "3 stones"},
        {"-> 9,7", "0 stones"},
        {"8,8 16,7 -> 9,7", "outside the frame"},
        {"8,8 0,7 -> 9,7", "outside the frame"},
        {"8,8 7,7 -> 9,16", "reply '9,16' lies outside"},
        {"8,8 7;7 -> 9,7", "is no point"},
        {"8,8 7,x -> 9,7", "is no point"},
        {"8,8 7,7-> 9,7", "no '->'"},
    };
    for (const auto& c : cases) {
        std::vector<BookTextError> errors;
        const auto records = ParseBookText(std::string("8,8 7,7 -> 9,7\n") + c.line + "\n", errors);
        EXPECT_EQ(records.size(), 1u) << c.line;
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0].line, 2) << c.line;
        EXPECT_NE(errors[0].what.find(c.what), std::string::npos)
            << c.line << ": " << errors[0].what;
    }
    std::vector<BookTextError> errors;
    std::string                fiftyTwo;
    // The points run over columns 1 to 13 and rows 1 to 4, all different and inside the frame, so
    // the count of 52 is the only fault.
    for (int i = 0; i < 52; ++i)
        fiftyTwo += std::to_string(i % 13 + 1) + "," + std::to_string(i / 13 + 1) + " ";
    ParseBookText(fiftyTwo + "-> 15,15", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].what.find("52 stones"), std::string::npos);
}

// The process id keeps test programs running side by side apart, and the name separates the tests
// within one process.
fs::path TempDir(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / ("pentad_book_" + std::to_string(getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
// so the file is complete before a command reads it.
void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BookCompiler, WritesTheSortedBlockAndFailsOnBadInput) {
    const fs::path    dir      = TempDir("compiler");
    const std::string compiler = std::string(PENTAD_BUILD_DIR) + "/pentad_book_compiler";
    const std::string outputs  = (dir / "out.cpp").string() + " " + (dir / "out.bin").string();
    std::string       output;

    Write(dir / "good.txt", "9,9 10,10 5,5 6,6 -> 4,4\n8,8 7,7 -> 9,7\n");
    ASSERT_EQ(RunCommand(compiler + " " + (dir / "good.txt").string() + " " + outputs, output), 0)
        << output;
    // The four-stone record was written first but comes out second: 4 bytes, 6 bytes and the
    // terminator make 11, the size the generated source must also state.
    EXPECT_EQ(
        ReadAll(dir / "out.bin"), std::string("\x03\x88\x77\x79\x05\x55\x66\x99\xaa\x44\xff", 11));
    EXPECT_NE(ReadAll(dir / "out.cpp").find("JAPANESE_SIZE = 11"), std::string::npos);

    struct Case {
        const char* text;
        const char* what;  // expected in the message, with the line
    };

    // Apart from the first, these lines parse well and fail only as positions. 8,8 9,9 is 8,8 7,7
    // after a half turn, and the comment between them counts as a line, hence 3.
    const Case cases[] = {
        {"8,8 7,7 -> 9,7\n8,8 7,7 9,7\n", "bad.txt:2: no '->'"},
        {"8,8 7,7 -> 9,7\n# same, mirrored\n8,8 9,9 -> 9,7\n", "bad.txt:3: same position"},
        {"8,8 7,7 -> 7,7\n", "bad.txt:1: the reply"},
        {"8,8 7,7 8,8 6,6 -> 9,7\n", "bad.txt:1: two Black stones"},
    };
    for (const auto& c : cases) {
        // The good run, or a failed case before, may have left this file; without removing it the
        // check below could not tell whether this run wrote it.
        fs::remove(dir / "out.bin");
        Write(dir / "bad.txt", c.text);
        EXPECT_NE(
            RunCommand(compiler + " " + (dir / "bad.txt").string() + " " + outputs, output), 0)
            << c.text;
        EXPECT_NE(output.find(c.what), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(dir / "out.bin")) << c.text;
    }
    // This removes the folder of the whole process, not just this test's own; TempDir creates it
    // again for the next test.
    fs::remove_all(dir.parent_path());
}

TEST(BookTool, LooksUpPlochaAndChecksFiles) {
    const fs::path    dir  = TempDir("tool");
    const std::string tool = std::string(PENTAD_BUILD_DIR) + "/pentad-book";
    std::string       output;

    struct Case {
        std::vector<std::string> rows;
        const char*              expected;
    };

    // An x is Black and an o White, in either case, and the answer is column,row counted from 0.
    // In the fourth case Black in column 6 would put the frame's first column at -1, so there is
    // no answer.
    const Case cases[] = {
        {{"", "", "", "", "", "", "", "", "--------o", "---------x"}, "10,8\n"},
        {{"", "", "", "", "", "", "", "", "", "", ".........X", "........O"}, "8,9\n"},
        {{"", "", "", "", "", "", "", "", "......o", ".......x"}, "8,8\n"},
        {{"", "", "", "", "", "", "", "", ".....o", "......x"}, "none\n"},
        {{"", "", "", "", "", "", "", "", "", ".........x"}, "none\n"},
    };
    // The two centre records the format is described with, as a book file of their own: the
    // built-in book is the builder's to fill.
    const fs::path example = dir / "example.bin";
    Write(example, std::string("\x03\x88\x77\x79\x03\x88\x78\x79\xff", 9));
    for (const auto& c : cases) {
        std::string board;
        // Only empty rows are filled up to 20 cells. The others stay short and the rows after the
        // last are left out, so the tool has to cope with both.
        for (const auto& row : c.rows)
            board += (row.empty() ? std::string("--------------------") : row) + "\n";
        Write(dir / "plocha.dat", board);
        // Finding no reply is not an error: the tool prints "none" and still exits with 0.
        EXPECT_EQ(RunCommand(tool + " lookup " + dir.string() + " " + example.string(), output), 0)
            << output;
        EXPECT_EQ(output, c.expected) << board;
    }

    EXPECT_EQ(RunCommand(tool + " export " + (dir / "book.bin").string(), output), 0) << output;
    EXPECT_EQ(RunCommand(tool + " check " + (dir / "book.bin").string(), output), 0) << output;
    EXPECT_NE(output.find("no problems"), std::string::npos) << output;

    std::string damaged = ReadAll(dir / "book.bin");
    // Offset 2 holds the first record's White stone. 0x70 has column 0, and frame columns start at
    // 1.
    damaged[2]          = char(0x70);
    Write(dir / "damaged.bin", damaged);
    // Exit status 1 tells that the check found problems, and the printed offset and record lead to
    // the damaged byte.
    EXPECT_EQ(RunCommand(tool + " check " + (dir / "damaged.bin").string(), output), 1) << output;
    EXPECT_NE(output.find("byte offset 2 (record 1): 0x70 is no frame point"), std::string::npos)
        << output;
    fs::remove_all(dir.parent_path());
}

}  // namespace
}  // namespace pentad
