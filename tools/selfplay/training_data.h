#pragma once
// The positions of self-play games as samples for the fit: every position a search valued
// after the opening, with a score short of a proven result (where the evaluation decides
// nothing), its features for the side to move and that side's result.

#include <string>
#include <vector>

#include "selfplay/fit.h"
#include "selfplay/game_file.h"

namespace pentad::selfplay {

struct TrainingData {
    DataSet train;
    DataSet validation;  // the positions of every `validationEvery`-th game
};

// Replays the games; false with the reason for a game that goes on past a five or whose result
// its stones do not make.
bool BuildTrainingData(const std::vector<GameRecord>& games,
    int                                               validationEvery,
    TrainingData&                                     data,
    std::string&                                      error);

}  // namespace pentad::selfplay
