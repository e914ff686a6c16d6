#pragma once
// The self-play data file: the games of the pattern search against itself, every position with
// the search's score and move and the game's result, for fitting the evaluation.
//
// All numbers little-endian. A file is one or more parts, each a header and its games, so that
// the files of independent runs joined end to end (cat) are a file too.
//
//   header, 16 bytes:  "PNTDGAME"  magic
//                      uint16      format version (GAME_FILE_VERSION)
//                      uint8       board size (15 to 20)
//                      uint8       rule (RULE_FREESTYLE: five or more in a row wins)
//                      uint32      0, kept for later use
//   game, 12 + 6 n bytes:
//                      "GAME"      tag
//                      uint16      n, the plies
//                      uint8       result (GameResult)
//                      uint8       the opening's plies: stones placed, not chosen by a search
//                      n times:    uint16 cell played (y * 20 + x), uint16 the search's move
//                                  (NO_SEARCH_MOVE in the opening), int16 the search's score
//                                  for the side to move (NO_SCORE when it gave none)
//                      uint32      FNV-1a hash of the game's bytes from its tag on
//
// A game's position before ply i is the first i stones, Black first; ply i's search saw it.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/types.h"

namespace pentad::selfplay {

constexpr char     GAME_FILE_MAGIC[8]     = {'P', 'N', 'T', 'D', 'G', 'A', 'M', 'E'};
constexpr char     GAME_TAG[4]            = {'G', 'A', 'M', 'E'};
constexpr uint16_t GAME_FILE_VERSION      = 1;
constexpr uint8_t  RULE_FREESTYLE         = 0;
constexpr int      GAME_FILE_HEADER_BYTES = 16;
constexpr uint16_t NO_SEARCH_MOVE         = 0xFFFF;
constexpr int16_t  NO_SCORE               = INT16_MIN;

enum GameResult : uint8_t {
    BLACK_WINS,
    WHITE_WINS,
    DRAW,
    GAME_RESULT_NB
};

struct Ply {
    uint16_t cell;
    uint16_t searchMove;
    int16_t  score;
};

struct GameRecord {
    int              boardSize    = BOARD_SIZE;
    GameResult       result       = DRAW;
    int              openingPlies = 0;
    std::vector<Ply> plies;
    // A game of a match (no search scores): the fit takes every position after the opening that
    // no five decides, against the result alone. Not part of the file.
    bool resultOnly = false;
};

// What in the game breaks the rules of play or the file's ranges, empty when nothing.
std::string GameFault(const GameRecord& game);

// The bytes of a header and of a game as the file holds them.
std::string EncodeHeader(int boardSize);
std::string EncodeGame(const GameRecord& game);

// Reads every game of the file, each with its part's board size; false with the reason (the
// file's name, the offset and what is wrong) for a file that is empty, foreign, of another
// version or rule, cut short or damaged, or whose games break the rules of play.
bool ReadGameFile(const std::string& path, std::vector<GameRecord>& games, std::string& error);

// The same from bytes already read; `name` stands for the file in the reason.
bool DecodeGames(const std::string& bytes,
    const std::string&              name,
    std::vector<GameRecord>&        games,
    std::string&                    error);

}  // namespace pentad::selfplay
