// Reading command lines of any length without a buffer to overrun.

#include "driver/command_reader.h"

namespace pentad {

bool ReadCommandLine(std::FILE* in, CommandLine& line) {
    line.text.clear();
    line.cut = false;
    int ch   = std::fgetc(in);
    if (ch == EOF)
        return false;
    for (; ch != EOF && ch != '\n' && ch != '\r'; ch = std::fgetc(in)) {
        if (line.text.size() < COMMAND_LINE_LIMIT)
            line.text.push_back(char(ch));
        else
            line.cut = true;
    }
    return true;
}

}  // namespace pentad
