#pragma once
// Positions for the bench from a text file, so that the search can be measured on positions of
// real games as well as on the built-in suite. One position a line: its stones as x,y from 0
// separated by blanks, Black first (the openings' format); '#' starts a comment, and a line with
// no stone is skipped.

#include <string>
#include <vector>

#include "board/types.h"

namespace pentad::bench {

struct BoardPosition {
    std::string name;                // "line N" of the file
    char        boardText[CELL_NB];  // 'X' Black, 'O' White, '-' empty
};

// Appends the file's positions to `positions`. False, with `error` naming the line, on a token
// that is no x,y on the board or a cell given twice.
bool ReadPositionFile(const char* path, std::vector<BoardPosition>& positions, std::string& error);

}  // namespace pentad::bench
