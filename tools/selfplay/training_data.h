#pragma once
// The positions of self-play games as samples for the fit: every position a search valued
// after the opening, its features for the side to move and that side's result. Positions the
// search proved won or lost stay in: leaving them out would teach the evaluation that the threats
// it could not prove lead nowhere (a double three it left unproven would look like a loss), and
// the search's leaves are not so chosen.

#include <string>
#include <vector>

#include "selfplay/fit.h"
#include "selfplay/game_file.h"
#include "selfplay/ordering_fit.h"

namespace pentad::selfplay {

struct TrainingData {
    DataSet train;
    DataSet validation;  // the positions of every `validationEvery`-th game
    // With the ordering asked for: the quiet positions and the search's moves, split the same way.
    OrderingSet orderingTrain;
    OrderingSet orderingValidation;
};

// Replays the games; false with the reason for a game that goes on past a five or whose result
// its stones do not make. With `withLineShapes` the samples hold the line shapes' features too.
bool BuildTrainingData(const std::vector<GameRecord>& games,
    int                                               validationEvery,
    TrainingData&                                     data,
    std::string&                                      error,
    bool                                              withOrdering   = false,
    bool                                              withLineShapes = false);

}  // namespace pentad::selfplay
