// What a program says about itself: its usage, a line for each option, and its version.

#include "driver/program_help.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pentad {
namespace {

constexpr HelpLine COMMON_LINES[] = {
    {"--help", "show this help and exit"},
    {"--version", "show the name and version and exit"},
};

// "usage: NAME FORM" for the first form, the others below it under the name.
void PrintUsage(std::FILE* out, const ProgramHelp& help) {
    const char* form = help.usage;
    for (bool first = true;; first = false) {
        const char* end    = std::strchr(form, '\n');
        const int   length = end ? int(end - form) : int(std::strlen(form));
        std::fprintf(out, "%s %s %.*s\n", first ? "usage:" : "      ", help.name, length, form);
        if (!end)
            break;
        form = end + 1;
    }
}

void PrintLines(std::span<const HelpLine> lines, int width) {
    for (const HelpLine& line : lines)
        std::printf("  %-*s  %s\n", width, line.option, line.text);
}

}  // namespace

const char* PentadVersion() { return PENTAD_VERSION; }

bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\n", help.name, PentadVersion());
            return true;
        }
        if (std::strcmp(argv[i], "--help") != 0)
            continue;
        PrintUsage(stdout, help);
        std::printf("%s\n\n", help.summary);
        // One column for the options of the table and the two every program has.
        int width = 0;
        for (const auto lines : {help.options, std::span<const HelpLine>(COMMON_LINES)})
            for (const HelpLine& line : lines)
                width = std::max(width, int(std::strlen(line.option)));
        PrintLines(help.options, width);
        PrintLines(COMMON_LINES, width);
        return true;
    }
    return false;
}

int UsageError(const ProgramHelp& help) {
    PrintUsage(stderr, help);
    std::fprintf(stderr, "'%s --help' lists the options.\n", help.name);
    return 2;
}

}  // namespace pentad
