// Match records as game records.

#include "selfplay/match_records.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "board/types.h"

namespace pentad::selfplay {

namespace {

// One record: "Piskvorky NxN, ..." and a line "x,y,ms" a stone (1-based), then the players'
// lines and the winner (1 Black, 2 White, -1 none).
bool ReadRecord(const std::string& path, GameRecord& game, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    int         size = 0;
    // Only the first number is read and it serves for both sides: "Piskvorky 15x15, ..." gives 15.
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "Piskvorky %dx", &size) != 1
        || size < MIN_BOARD_SIZE || size > BOARD_SIZE) {
        error = path + ": not a record of a game (its first line: \"" + line.substr(0, 40) + "\")";
        return false;
    }
    game            = GameRecord{};
    game.boardSize  = size;
    game.resultOnly = true;
    std::vector<std::string> rest;
    bool                     opening = true;
    int                      number  = 1;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();  // a record written on Windows
        int  x = 0, y = 0, ms = 0;
        char end = 0;
        // Exactly 3 means that nothing follows the third number: "8,8,0" gives 3 but "8,8,0x"
        // gives 4, as would a '\r' left at the end. Once another non-empty line has come, no later
        // line is taken as a stone.
        if (rest.empty() && std::sscanf(line.c_str(), "%d,%d,%d%c", &x, &y, &ms, &end) == 3) {
            if (x < 1 || x > size || y < 1 || y > size || ms < 0) {
                error = path + ": line " + std::to_string(number) + ": a stone off the board";
                return false;
            }
            // The first stone with a time ends the opening for good: times of 0, 0, 0, 120, 0 give
            // an opening of 3, and the last stone counts as played.
            opening = opening && ms == 0;
            game.openingPlies += opening ? 1 : 0;
            game.plies.push_back(Ply{uint16_t(CellOf(x - 1, y - 1)), NO_SEARCH_MOVE, NO_SCORE});
        } else if (!line.empty()) {
            rest.push_back(line);
        }
    }
    // The winner is the last line that is not empty. A "-1" is refused too, as only games listed
    // as ended by a five are read here.
    const std::string winner = rest.empty() ? "" : rest.back();
    if (winner == "1" || winner == "2") {
        game.result = winner == "1" ? BLACK_WINS : WHITE_WINS;
    } else {
        error = path + ": no winner at its end";
        return false;
    }
    // The self-play file keeps this number in one byte.
    game.openingPlies = std::min(game.openingPlies, 255);
    // Among other things this catches a winner who does not match the number of stones.
    if (const std::string fault = GameFault(game); !fault.empty()) {
        error = path + ": a game with " + fault;
        return false;
    }
    return true;
}

}  // namespace

// `games` and `skipped` are added to and not cleared, so several folders can be gathered by
// repeated calls. The first bad record ends the reading, with the games before it already
// appended.
bool ReadMatchRecords(const std::string& directory,
    std::vector<GameRecord>&             games,
    int&                                 skipped,
    std::string&                         error) {
    const std::string list = directory + "/games.txt";
    std::ifstream     in(list);
    if (!in) {
        error = list + ": cannot be opened";
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string        name, role, points, how;
        // Lines of fewer than three words are passed over without being counted.
        if (!(words >> name >> role >> points))
            continue;
        // Takes the whole rest of the line, so an ending of several words is kept together and
        // only the single word "five" passes.
        std::getline(words >> std::ws, how);
        if (how != "five") {
            ++skipped;  // lost on time, by an illegal move or a fault, or drawn
            continue;
        }
        GameRecord game;
        if (!ReadRecord(directory + "/" + name + ".psq", game, error))
            return false;
        games.push_back(std::move(game));
    }
    return true;
}

}  // namespace pentad::selfplay
