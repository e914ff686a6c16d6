#pragma once
// What a program says about itself: its usage, a line for each option, and its version.

#include <span>

namespace pentad {

struct HelpLine {
    const char* option;  // as typed, with the name of its value: "--seed N"
    const char* text;
};

// One table per program, so that a new option is one more line in it.
struct ProgramHelp {
    const char*               name;     // "pbrain-pentad"
    const char*               usage;    // what follows the name; one form a line when several
    const char*               summary;  // what the program is for, in a line or two
    std::span<const HelpLine> options;
};

// The version of every program of the build (the project's version in CMake).
const char* PentadVersion();

// Answers `--help` or `--version` anywhere on the command line on standard output and returns
// true: the program then exits with status 0. False when neither was asked for.
bool AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help);

// For a command line the program cannot follow: its usage and where to read more, on standard
// error. Returns the exit status, 2.
int UsageError(const ProgramHelp& help);

}  // namespace pentad
