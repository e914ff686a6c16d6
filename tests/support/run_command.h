#pragma once
// Runs a program of the build through the shell, for the black-box tests.

#include <string>

namespace pentad::test {

// Runs `command`, returning its exit status (-1 when it did not exit normally) and its standard
// output and standard error, interleaved, in `output`.
int RunCommand(const std::string& command, std::string& output);

// The exit status in what std::system returns; -1 when the program did not exit normally.
int ExitStatusOf(int systemResult);

}  // namespace pentad::test
