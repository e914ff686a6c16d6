// Reading the exchange files: tokens, rows, time limits, symbols and colour normalisation.

#include <climits>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "driver/exchange_dir.h"
#include "driver/exchange_files.h"
#include "support/folder_case.h"
#include "support/memory_stream.h"

namespace pentad {
namespace {

using test::BoardFile;
using test::ExchangeDir;

// Checks the readers of the exchange files against tables of worked results. ReadBoard and
// ReadTimeouts get their text through a stream over a string, and NormaliseColours works on a
// plain cell array, so those tests need no folder. The ReadExchangeFiles and WriteAnswer tests put
// real files into an ExchangeDir and look at the status, the paths and the values left in the
// Engine. ReadBoardFrom returns exactly CELL_NB characters, which Row cuts into lines of 20.
std::string ReadBoardFrom(const std::string& content) {
    std::FILE* stream = test::OpenReadStream(content);
    char       text[CELL_NB];
    ReadBoard(stream, text);
    std::fclose(stream);
    return std::string(text, CELL_NB);
}

std::string Row(const std::string& board, int y) { return board.substr(size_t(y) * 20, 20); }

TEST(ReadBoard, RowsAndTokens) {
    const std::string empty(20, '-');

    struct Case {
        const char* what;
        std::string content;
        int         row;
        std::string expected;
    };

    // Nineteen full rows leave row 19 as the one row without a token.
    std::string nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen += "xxxxxxxxxxxxxxxxxxxx\n";
    // In the first case the four letters x, X, o and O become stones, while the five other
    // characters and the eleven missing cells all read as '-'. A 30-letter token fills its row
    // with the first 20 and drops the last 10 instead of spilling them into the next row.
    const Case cases[] = {
        {"letters of both cases", "xXoO-.0*a\n", 0, "XXOO----------------"},
        {"short token", "ooooooooooooooo\nx\n", 0, "OOOOOOOOOOOOOOO-----"},
        {"row after a short token", "ooooooooooooooo\nx\n", 1, "X-------------------"},
        {"long token: the rest is ignored", std::string(20, 'x') + "oooooooooo\n-o\n", 0,
            std::string(20, 'X')},
        {"long token: the next row is the next token", std::string(20, 'x') + "oooooooooo\n-o\n", 1,
            "-O------------------"},
        {"blanks split a line into rows", "x-  -o\n\n\n  o\n", 1, "-O------------------"},
        {"blank lines are skipped", "x-  -o\n\n\n  o\n", 2, "O-------------------"},
        {"19 rows: the last is empty", nineteen, 19, empty},
        {"19 rows without a final line end", nineteen.substr(0, nineteen.size() - 1), 19, empty},
        {"empty file", "", 0, empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row(ReadBoardFrom(c.content), c.row), c.expected) << c.what;
}

TEST(ReadBoard, RowsAfterTheTwentiethAreNotRead) {
    std::string content;
    // The last pass adds a 21st row of "xxxxx". Storing it would run past the 400 cells or replace
    // row 19, which must still read "-O".
    for (int i = 0; i < 21; ++i)
        content += (i == 20 ? "xxxxx" : "-o") + std::string("\n");
    const std::string board = ReadBoardFrom(content);
    EXPECT_EQ(Row(board, 19), "-O------------------");
}

TEST(ReadBoard, MegabyteTokenIsConsumedWhole) {
    // Row 1 must come from the "x" token, so the 1,048,556 letters left over from row 0 may not be
    // taken for further rows.
    std::string       content = std::string(1 << 20, 'o') + "\nx\n";
    const std::string board   = ReadBoardFrom(content);
    EXPECT_EQ(Row(board, 0), std::string(20, 'O'));
    EXPECT_EQ(Row(board, 1), "X-------------------");
}

TEST(ReadTimeouts, PartialAndOutOfRangeReads) {
    struct Case {
        std::string content;
        int32_t     move, match;
    };

    // A number that cannot be read leaves its preset, 30 or 180. In "junk 5 6" the first read
    // stops at the j without consuming it, so the second fails there too. In "--5 6" the first
    // read uses up one sign and the second finds -5. Values beyond 32 bits end at the nearest
    // limit.
    const Case cases[] = {
        {"", 30, 180},
        {"5", 5, 180},
        {"  7\n 90000 ", 7, 90000},
        {"junk 5 6", 30, 180},
        {"5 junk", 5, 180},
        {"- 5", 30, 5},  // the lone sign is consumed, the second read finds the number
        {"+\n60000", 30, 60000},
        {"-x 5", 30, 180},
        {"--5 6", 30, -5},
        {"-3 -4", -3, -4},
        {"+8 12abc", 8, 12},
        {"99999999999 -99999999999", INT32_MAX, INT32_MIN},
        {"2147483647 -2147483648", INT32_MAX, INT32_MIN},
    };
    for (const Case& c : cases) {
        std::FILE* stream = test::OpenReadStream(c.content);
        int32_t    move = 30, match = 180;
        // Without a stream the presets are compared as they are, which suits just the cases that
        // expect both 30 and 180, such as the empty text.
        if (stream) {
            ReadTimeouts(stream, move, match);
            std::fclose(stream);
        }
        EXPECT_EQ(move, c.move) << c.content;
        EXPECT_EQ(match, c.match) << c.content;
    }
}

TEST(NormaliseColours, ExchangesUnlessTheLowerCaseSymbolFitsTheCount) {
    struct Case {
        char symbol;
        int  stones;  // alternating X, O, X, ...
        bool exchanged;
    };

    // A lower-case x fits an even number of stones and a lower-case o an odd one. An upper-case
    // symbol exchanges the colours in each case listed, whatever the count.
    const Case cases[] = {
        {'x', 0, false},
        {'x', 2, false},
        {'o', 1, false},
        {'o', 3, false},
        {'x', 1, true},
        {'o', 2, true},
        {'X', 2, true},
        {'X', 1, true},
        {'O', 1, true},
        {'O', 0, true},
    };
    for (const Case& c : cases) {
        char text[CELL_NB];
        std::fill(text, text + CELL_NB, '-');
        for (int i = 0; i < c.stones; ++i)
            text[i] = i % 2 == 0 ? 'X' : 'O';
        NormaliseColours(text, c.symbol);
        // An exchange shows in cell 0: with 'o' and two stones, "XO" becomes "OX". With no stones
        // there is nothing to see there.
        if (c.stones > 0) {
            EXPECT_EQ(text[0], c.exchanged ? 'O' : 'X') << c.symbol << " " << c.stones;
        }
        EXPECT_EQ(text[CELL_NB - 1], '-');
    }
}

TEST(ReadExchangeFiles, Failures) {
    auto e = std::make_unique<Engine>();

    struct Case {
        const char*    tah;  // null: no file
        const char*    plocha;
        ExchangeStatus status;
        const char*    failedFile;
    };

    // The symbol must be the very first byte, so a leading blank or line end is refused. With both
    // files absent the failure names tah.dat, which means it is looked at first.
    const Case cases[] = {
        {nullptr, "x", ExchangeStatus::NOT_FOUND, "tah.dat"},
        {"", "x", ExchangeStatus::WRONG_FILE, "tah.dat"},
        {" x", "x", ExchangeStatus::WRONG_FILE, "tah.dat"},
        {"\nx", "x", ExchangeStatus::WRONG_FILE, "tah.dat"},
        {"a", "x", ExchangeStatus::WRONG_FILE, "tah.dat"},
        {"x", nullptr, ExchangeStatus::NOT_FOUND, "plocha.dat"},
        {nullptr, nullptr, ExchangeStatus::NOT_FOUND, "tah.dat"},
        {"O", "x", ExchangeStatus::OK, nullptr},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps an earlier case's file from standing in for an absent
        // one.
        ExchangeDir dir;
        if (c.tah)
            dir.Write("tah.dat", c.tah);
        if (c.plocha)
            dir.Write("plocha.dat", c.plocha);
        const ExchangeInput input = ReadExchangeFiles(*e, dir.path());
        EXPECT_EQ(input.status, c.status) << (c.tah ? c.tah : "(none)");
        if (c.failedFile) {
            EXPECT_STREQ(input.failedFile, c.failedFile);
        }
    }
}

TEST(ReadExchangeFiles, TimeoutsDefaultsAndUpperCaseNames) {
    {
        auto        e = std::make_unique<Engine>();
        ExchangeDir dir;
        dir.Write("tah.dat", "x");
        dir.Write("plocha.dat", BoardFile({{3, 4, 'x'}, {5, 6, 'o'}}));
        ASSERT_EQ(ReadExchangeFiles(*e, dir.path()).status, ExchangeStatus::OK);
        EXPECT_EQ(e->MoveTimeLimit, 30);
        EXPECT_EQ(e->MatchTimeLeft, 180000);
        // Stones are given as column, row, symbol, so {3, 4, 'x'} lands in cell 4 * 20 + 3 = 83.
        EXPECT_EQ(e->BoardText[4 * 20 + 3], 'X');
        EXPECT_EQ(e->BoardText[6 * 20 + 5], 'O');
    }
    {
        auto        e = std::make_unique<Engine>();
        ExchangeDir dir;
        dir.Write("TAH.DAT", "o");
        dir.Write("PLOCHA.DAT", BoardFile({{3, 4, 'x'}, {5, 6, 'o'}}));
        dir.Write("TIMEOUTS.DAT", "12 3456");
        const ExchangeInput input = ReadExchangeFiles(*e, dir.path());
        ASSERT_EQ(input.status, ExchangeStatus::OK);
        EXPECT_EQ(input.answerPath, dir.path() / "TAH.DAT");
        EXPECT_EQ(e->MoveTimeLimit, 12);
        EXPECT_EQ(e->MatchTimeLeft, 3456);
        // "o" with an even number of stones: the colours are exchanged.
        EXPECT_EQ(e->BoardText[4 * 20 + 3], 'O');
        EXPECT_EQ(e->BoardText[6 * 20 + 5], 'X');
    }
    // Both names at once exist only where a folder tells case apart.
    if (ExchangeDir probe; test::FolderTellsCaseApart(probe.path())) {
        auto        e = std::make_unique<Engine>();
        ExchangeDir dir;
        dir.Write("tah.dat", "x");
        dir.Write("TAH.DAT", "o");
        dir.Write("plocha.dat", "");
        const ExchangeInput input = ReadExchangeFiles(*e, dir.path());
        EXPECT_EQ(input.symbol, 'x');  // the lower-case name wins when both exist
        EXPECT_EQ(input.answerPath, dir.path() / "tah.dat");
    }
}

TEST(WriteAnswer, ColumnThenRowWithoutLineEnd) {
    ExchangeDir                       dir;
    const std::pair<int, const char*> cases[] = {
        {399, "19,19"}, {20, "0,1"}, {0, "0,0"}, {211, "11,10"}};
    for (const auto& [cell, text] : cases) {
        // The cases share one file, and the shorter "0,1" follows "19,19". Without truncation the
        // old tail would remain and give "0,119".
        ASSERT_TRUE(WriteAnswer(dir.path() / "tah.dat", cell));
        EXPECT_EQ(dir.Read("tah.dat"), text);
    }
    EXPECT_FALSE(WriteAnswer(dir.path() / "missing" / "tah.dat", 0));
}

}  // namespace
}  // namespace pentad
