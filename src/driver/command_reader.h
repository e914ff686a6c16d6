#pragma once
// Reading the pipe protocol's command lines: CR LF, LF or CR alone end a line, and a line of any
// length is consumed whole while only its start is kept.

#include <cstddef>
#include <cstdio>
#include <string>

namespace pentad {

constexpr size_t COMMAND_LINE_LIMIT = 4096;  // no command of the protocol comes near it

struct CommandLine {
    std::string text;         // without its line end, at most COMMAND_LINE_LIMIT characters
    bool        cut = false;  // the line was longer; the rest was read and dropped
};

// Reads the next line; false at end of input with nothing read. A CR ends the line at once, so a
// manager that ends its lines with CR alone is answered without waiting for another character;
// the LF of a CR LF then reads as an empty line, which the protocol ignores.
bool ReadCommandLine(std::FILE* in, CommandLine& line);

}  // namespace pentad
