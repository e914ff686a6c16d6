// The game's line as the page reads it.

#include "web/game_line_json.h"

namespace pentad {

namespace {

using Json = nlohmann::ordered_json;  // the keys in the order written

Json ProvenJson(Proven proven) {
    switch (proven) {
    case Proven::BLACK_WINS:
        return "black";
    case Proven::WHITE_WINS:
        return "white";
    case Proven::NONE:
        break;
    }
    // An unproven position becomes JSON null, not a string.
    return nullptr;
}

// [[x,y],...]
Json CellsJson(const std::vector<CellIndex>& cells) {
    // Starting from an explicit array makes an empty line come out as [] and not null.
    Json out = Json::array();
    for (const CellIndex cell : cells)
        out.push_back(Json::array({XOf(cell), YOf(cell)}));
    return out;
}

}  // namespace

nlohmann::ordered_json GameLineJson(const GameLine& line) {
    Json moves = Json::array();
    Json by    = Json::array();  // who played each move
    for (const LineMove& move : line.Moves()) {
        // `moves` and `by` grow together, so entry i of both describes the same move.
        moves.push_back(Json::array({XOf(move.cell), YOf(move.cell), move.ms}));
        by.push_back(move.player == Player::PENTAD   ? "pentad"
                     : move.player == Player::PERSON ? "person"
                                                     : "record");
    }
    Json scores = Json::array();
    // A position without a score still adds a null, so an entry's index stays the number of moves
    // played: after 3 moves there are 4 entries, the score after move 2 at index 2.
    for (const std::optional<PositionScore>& score : line.Scores())
        scores.push_back(
            score ? Json{{"score", score->score}, {"depth", score->depth},
                {"proven", ProvenJson(score->proven)}, {"line", CellsJson(score->line)}}
                  : Json(nullptr));
    Json out;
    // The object keeps its keys in the order of these assignments.
    out["moves"]  = std::move(moves);
    out["by"]     = std::move(by);
    out["cursor"] = line.Cursor();
    out["scores"] = std::move(scores);
    return out;
}

}  // namespace pentad
