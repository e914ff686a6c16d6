#pragma once
// Reading the position and the time limits from the exchange files.

#include <cstdio>

#include "board/engine.h"

namespace pentad {

// Fills BoardText ("X", "O" or "-" per cell) from the rows of an open plocha.dat stream.
// A row token of any length is read; characters after the twentieth are ignored.
void ReadBoard(std::FILE* stream, char* boardText);

// Reads MoveTimeLimit and MatchTimeLeft as "%d" each; a number that cannot be read keeps its
// value, and one beyond 32 bits saturates.
void ReadTimeouts(std::FILE* stream, int32_t& moveTimeLimit, int32_t& matchTimeLeft);

}  // namespace pentad
