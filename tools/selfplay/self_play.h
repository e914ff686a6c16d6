#pragma once
// One game of the pattern search against itself at a fixed node count a move, from a varied
// opening: a few random stones near the centre that a short search finds near even, or an
// opening of a file under a random symmetry of the board; among the first searched plies a move
// near the best one is now and then played instead, so that games from one opening differ.

#include <cstdint>
#include <string>
#include <vector>

#include "pvs/eval_weights.h"
#include "pvs/pattern_search.h"
#include "search/transposition_table.h"
#include "selfplay/game_file.h"

namespace pentad::selfplay {

// An opening's stones in the order they are put, Black first.
using Opening = std::vector<int16_t>;

struct SelfPlaySettings {
    int      boardSize = BOARD_SIZE;
    uint64_t nodes     = 3000;  // the main thread's nodes after which no iteration starts
    // Random openings: this many stones within `openingRadius` of the centre, kept when a
    // search at half the nodes scores them within `balanceMargin` for the side to move (the
    // hand-set values put about 800 to a unit of the win chance's logit).
    int     openingStonesLow  = 2;
    int     openingStonesHigh = 4;
    int     openingRadius     = 3;
    int32_t balanceMargin     = 200;
    // In the first `randomPlies` searched plies, the search's move and `alternatives` other cells
    // near the stones are valued by searches of the reply at a quarter of the nodes, and one of
    // those within `randomMargin` of the search's move is played at random.
    int     randomPlies  = 4;
    int     alternatives = 4;
    int32_t randomMargin = 50;
    // The openings of a file, one picked at random for each game; random openings when empty.
    std::vector<Opening> openings;
    uint64_t             seed = 1;
};

// Reads an openings file: a line per opening of x,y stones from 0 separated by blanks, Black
// first, '#' beginning a comment; false with the reason (the line) for one that breaks the rules.
bool ReadOpenings(
    const std::string& path, int boardSize, std::vector<Opening>& openings, std::string& error);

using StopCheck = bool (*)();

// Plays game number `gameIndex` of the run (its seed and index fix it, whatever plays alongside)
// with `search` on `table`, valuing positions with `weights`. False when `stopped` said so between
// two moves: the game is then left unfinished.
bool PlayGame(const SelfPlaySettings& settings,
    uint64_t                          gameIndex,
    PatternSearch&                    search,
    TranspositionTable&               table,
    const EvalWeights&                weights,
    StopCheck                         stopped,
    GameRecord&                       game);

}  // namespace pentad::selfplay
