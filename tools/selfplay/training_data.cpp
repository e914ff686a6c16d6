// The samples of self-play games.

#include "selfplay/training_data.h"

#include "pvs/pattern_board.h"

namespace pentad::selfplay {

// Replays each game on one board, reset per game, and takes a position's sample before its ply is
// put, so features, mover and target all describe the side about to move. Samples are appended to
// whatever the sets already hold, and a false return leaves those gathered up to the faulty ply in
// place.
bool BuildTrainingData(const std::vector<GameRecord>& games,
    int                                               validationEvery,
    TrainingData&                                     data,
    std::string&                                      error,
    bool                                              withOrdering,
    bool                                              withLineShapes) {
    PatternBoard board;
    for (size_t g = 0; g < games.size(); ++g) {
        const GameRecord& game     = games[g];
        // Whole games are held out, so positions of one game never fall on both sides of the
        // split. With validationEvery 10, games 0, 10 and 20 are held; at zero or below none is,
        // and the modulo is not reached.
        const bool        held     = validationEvery > 0 && g % size_t(validationEvery) == 0;
        DataSet&          set      = held ? data.validation : data.train;
        OrderingSet&      ordering = held ? data.orderingValidation : data.orderingTrain;
        board.Reset(game.boardSize, HandSetWeights());
        const size_t plies = game.plies.size();
        for (size_t i = 0; i < plies; ++i) {
            const Ply&   ply   = game.plies[i];
            const Colour mover = board.ToMove();
            // A match's game counts every position that no five decides.
            const bool counted = ply.score != NO_SCORE
                              || (game.resultOnly && board.ThreatCount(mover, T_F5) == 0
                                  && board.ThreatCount(Opponent(mover), T_F5) == 0);
            if (int(i) >= game.openingPlies && counted) {
                // Where this position's features start in the shared array; Close needs it once
                // they are appended.
                const size_t begin = set.features.size();
                AppendFeatures(board, set.features, withLineShapes);
                // The result seen by the mover: with White to move in a game White won, both
                // comparisons are false, hence equal, and the target is 1.
                const float target = game.result == DRAW                             ? 0.5f
                                   : (game.result == BLACK_WINS) == (mover == BLACK) ? 1.0f
                                                                                     : 0.0f;
                set.Close(begin, target, ply.score);
            }
            if (withOrdering && int(i) >= game.openingPlies && ply.searchMove != NO_SEARCH_MOVE)
                AppendOrderingSample(board, ply.searchMove, ordering);
            // Asked while the cell is still empty: the threat is what the mover would make there,
            // so this must come before Put.
            const bool five = board.Threat(mover, ply.cell) == T_F5;
            if (five && i + 1 < plies) {
                error = "game " + std::to_string(g + 1) + " goes on past a five at ply "
                      + std::to_string(i);
                return false;
            }
            if (i + 1 == plies && game.result != DRAW && !five) {
                error = "game " + std::to_string(g + 1) + " ends in a win without a five";
                return false;
            }
            board.Put(ply.cell);
        }
    }
    return true;
}

}  // namespace pentad::selfplay
