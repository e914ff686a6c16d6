#pragma once
// A slow model of the pipe protocol's position rules, written from the protocol and not from the
// session, for the pipe fuzz target: what each command line must be answered with and what it
// makes of the position.

#include <cstdint>
#include <string>

#include "board/types.h"
#include "driver/command_reader.h"
#include "driver/manager_settings.h"

namespace pentad::fuzz {

struct Expectation {
    enum class Kind {
        NOTHING,           // board lines, empty lines
        ERROR_OR_NOTHING,  // INFO: silent when taken, ERROR when its value is out of range
        LINE,              // exactly one line starting with `line`
        ENGINE_MOVE,       // a move of the engine in `position`, or ERROR when none can be made
        END,
    };
    Kind        kind = Kind::NOTHING;
    std::string line;
    uint8_t     position[CELL_NB] = {};  // ENGINE_MOVE: the position the engine moves in
    bool        moveAllowed       = false;
};

class PipeModel {
public:
    // What the line must be answered with; moves the model on, except for the engine's own move.
    Expectation Step(const CommandLine& line, const ManagerSettings& settings);

    // The engine answered `cell` to the request of `expected`.
    void PlayEngine(const Expectation& expected, int cell);

    uint8_t stones[CELL_NB] = {};          // 0 empty, 1 the engine's, 2 the opponent's
    int     size            = BOARD_SIZE;  // of the square board, from the last START or RECTSTART

private:
    Expectation Command(std::string_view word, std::string_view rest, const ManagerSettings& s);
    Expectation MoveIn(const uint8_t* position, const ManagerSettings& settings) const;
    void        BoardLine(std::string_view text, bool cut);

    bool    inBoard        = false;
    bool    boardFault     = false;
    uint8_t board[CELL_NB] = {};
};

}  // namespace pentad::fuzz
