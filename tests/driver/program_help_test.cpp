// Every program but pentad (which its managers start without arguments) explains itself: --help
// shows its usage and a line for each option, --version its name and the build's version.

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace pentad {
namespace {

using test::RunCommand;

struct ProgramCase {
    const char*              binary;
    const char*              name;
    std::vector<std::string> options;  // each starts a line of --help
    const char*              refused;  // arguments it cannot follow
};

// Whether a line of `text`, its indent aside, starts with `option` and then its explanation.
bool ListsOption(const std::string& text, const std::string& option) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start != std::string::npos && line.compare(start, option.size() + 1, option + " ") == 0)
            return true;
    }
    return false;
}

TEST(ProgramHelp, HelpListsEveryOptionAndVersionNamesTheProgram) {
    std::vector<ProgramCase> cases = {
        {PBRAIN_BINARY, "pbrain-pentad",
            {"--seed N", "--threads N", "--fixed-schedule", "--share-forecast", "--heed-forecast",
                "--to-deadline", "--deep-width-step N", "--pattern", "--classic", "--with FEATURE",
                "--without FEATURE"},
            "--without everything"},
        {PENTAD_ANALYSE_BINARY, "pentad-analyse",
            {"--size N", "--budget N", "--seed N", "--search", "--ms N", "--fixed-schedule",
                "--threads N", "--svg FILE", "--pattern", "--classic"},
            "--search"},  // no directory
        {PENTAD_BENCH_BINARY, "pentad-bench",
            {"--quick", "--only N,N,...", "--book-hit", "--no-book", "--expect SIGNATURE",
                "--threads N", "--positions FILE"},
            "--only 0"},
        {PENTAD_BOOK_BINARY, "pentad-book",
            {"check [FILE]", "lookup DIR [FILE]", "dump [FILE]", "export FILE",
                "collect POSITIONS [OPTION]...", "--games N", "--seed S", "--iterations K",
                "merge POSITIONS FILE...", "pending POSITIONS RESULTS", "solve",
                "record POSITIONS RESULTS", "assemble POSITIONS RESULTS BOOK"},
            "unpack"},
        {PENTAD_TABLES_BINARY, "pentad-tables", {"--out DIR", "--source FILE"}, "--out"},
        {PATTERN_BENCH_BINARY, "pentad-pattern-bench",
            {"--depth N", "--threads N", "--expect N", "--positions FILE"}, "--depth 0"},
    };
#ifdef PENTAD_WEB_BINARY
    cases.push_back({PENTAD_WEB_BINARY, "pentad-web",
        {"--port N", "--open", "--listen ADDRESS", "--max-games N", "--threads N", "--pattern",
            "--classic"},
        "--max-games 65"});
#endif
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string binary = std::string("'") + c.binary + "'";
        std::string       output;

        EXPECT_EQ(RunCommand(binary + " --help", output), 0);
        EXPECT_EQ(output.rfind(std::string("usage: ") + c.name + " ", 0), 0u) << output;
        for (const std::string& option : c.options)
            EXPECT_TRUE(ListsOption(output, option)) << option << "\n" << output;
        EXPECT_TRUE(ListsOption(output, "--help") && ListsOption(output, "--version")) << output;

        EXPECT_EQ(RunCommand(binary + " --version", output), 0);
        EXPECT_EQ(output, std::string(c.name) + " " PENTAD_VERSION "\n");

        // A command line it cannot follow still fails, and points to --help.
        EXPECT_EQ(RunCommand(binary + " " + c.refused, output), 2);
        EXPECT_NE(output.find(std::string("usage: ") + c.name + " "), std::string::npos) << output;
        EXPECT_NE(output.find(std::string(c.name) + " --help"), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace pentad
