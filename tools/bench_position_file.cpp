// Reading the bench's position files.

#include "bench_position_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace pentad::bench {

namespace {

// "x,y" with both in 0..BOARD_SIZE-1, nothing else.
bool ParseStone(const std::string& token, int& cell) {
    int  x = 0, y = 0;
    char comma = 0;
    char rest  = 0;
    // The trailing %c catches anything after y: "3,4" converts three items and passes, while
    // "3,4x" converts four and "3," only two.
    if (std::sscanf(token.c_str(), "%d%c%d%c", &x, &comma, &y, &rest) != 3 || comma != ',')
        return false;
    // The character check refuses what %d accepts but the format does not: "+3,4" and "-0,4" both
    // pass the range test and fail only here.
    if (x < 0 || x >= BOARD_SIZE || y < 0 || y >= BOARD_SIZE
        || token.find_first_not_of("0123456789,") != std::string::npos)
        return false;
    cell = CellOf(x, y);
    return true;
}

}  // namespace

bool ReadPositionFile(const char* path, std::vector<BoardPosition>& positions, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = std::string(path) + ": cannot be read";
        return false;
    }
    std::string text;
    // Blank and comment lines are counted too, so the number in names and errors is the line's
    // place in the file.
    for (int number = 1; std::getline(file, text); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        text = text.substr(0, text.find('#'));
        BoardPosition position;
        position.name = "line " + std::to_string(number);
        std::memset(position.boardText, '-', sizeof position.boardText);
        std::istringstream tokens(text);
        int                stones = 0;
        for (std::string token; tokens >> token; ++stones) {
            int cell = 0;
            if (!ParseStone(token, cell)) {
                error = std::string(path) + ":" + std::to_string(number) + ": \"" + token
                      + "\" is no x,y on the board";
                // Positions of earlier lines are already in `positions` and stay there after a
                // failure.
                return false;
            }
            // The board was filled with '-', so any other character means an earlier token of this
            // line took the cell.
            if (position.boardText[cell] != '-') {
                error = std::string(path) + ":" + std::to_string(number) + ": " + token
                      + " is given twice";
                return false;
            }
            position.boardText[cell] = stones % 2 == 0 ? 'X' : 'O';
        }
        if (stones > 0)
            positions.push_back(position);
    }
    return true;
}

}  // namespace pentad::bench
