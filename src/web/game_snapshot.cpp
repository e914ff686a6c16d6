// The state of one game of the page as the page draws it: a JSON object.

#include <optional>
#include <vector>

#include "web/game_line_json.h"
#include "web/game_session.h"
#include "web/json_body.h"

namespace pentad {

namespace {

// Turns one game's state into the JSON text the page draws. SnapshotLocked fills one object in a
// fixed key order, with small helpers for colours and cells, and adds the view of the search last.
// Parts that may be absent are written as null rather than left out, so the top-level keys are the
// same in each snapshot. It takes no lock itself and reads many fields of the session, so these
// must not change while it runs.
const char* ColourName(Colour c) { return c == BLACK ? "black" : "white"; }

using Json = nlohmann::ordered_json;  // the keys in the order written

// [x,y]
Json CellJson(int cell) { return Json::array({XOf(cell), YOf(cell)}); }

// [[x,y],...]
Json CellsJson(const std::vector<CellIndex>& cells) {
    // A default Json is null, so without this an empty list of cells would come out as null
    // instead of [].
    Json out = Json::array();
    for (const CellIndex cell : cells)
        out.push_back(CellJson(cell));
    return out;
}

}  // namespace

const char* GameSession::PurposeName(int purpose) {
    // A value other than the three tested falls through to "move".
    return purpose == PURPOSE_HINT     ? "hint"
         : purpose == PURPOSE_ANALYSIS ? "analysis"
         : purpose == PURPOSE_REVIEW   ? "review"
                                       : "move";
}

std::string GameSession::SnapshotLocked() const {
    Json out;
    out["id"]        = id;
    out["version"]   = version;
    out["size"]      = game.Size();
    out["human"]     = ColourName(settings.human);
    out["autoplay"]  = autoplay;
    out["analysing"] = analysing;
    out["moveMs"]    = settings.moveMs;
    out["gameMs"]    = settings.gameMs;
    out["search"]    = patternSearch ? "pattern" : "classic";
    out["usedMs"]    = Json::array({usedMs[BLACK], usedMs[WHITE]});
    out["moves"]     = CellsJson(game.Moves());
    out["line"]      = GameLineJson(line);
    out["players"]   = Json::array({line.PlayerNames(BLACK), line.PlayerNames(WHITE)});
    out["toMove"]    = ColourName(game.ToMove());
    // A win is tested before a full board, so a five made on the last free cell is reported as a
    // win, not a draw.
    if (game.Winner() != EMPTY)
        out["result"] = {
            {"winner", ColourName(game.Winner())}, {"five", CellsJson(game.WinningLine())}};
    else if (game.Full())
        out["result"] = {{"winner", "draw"}, {"five", Json::array()}};
    else
        out["result"] = nullptr;
    if (review)
        out["review"] = {{"running", review->Running()}, {"ms", review->Ms()},
            {"done", review->Done()}, {"total", review->Total()}};
    else
        out["review"] = nullptr;
    Json turns = Json::array();
    for (const TurningPoint& turn : TurningPoints(line))
        turns.push_back({{"move", turn.move}, {"mover", ColourName(turn.mover)},
            {"played", CellJson(turn.played)}, {"before", turn.before}, {"after", turn.after},
            {"better", CellsJson(turn.better)}});
    out["turningPoints"] = std::move(turns);
    out["hint"]          = hint ? CellJson(*hint) : Json(nullptr);
    out["notice"]        = notice;
    // With no search to show, the text ends here; everything below may rely on `thinking` being
    // set.
    if (!thinking) {
        out["thinking"] = nullptr;
        return JsonText(out);
    }
    const Thinking& t = *thinking;
    // The side follows from the parity of t.moves, Black having the even counts: 0 gives black, 3
    // gives white.
    Json view = {{"running", t.running}, {"purpose", PurposeName(t.purpose)}, {"moves", t.moves},
        {"side", ColourName(t.moves % 2 == 0 ? BLACK : WHITE)}, {"scored", t.scored}};
    Json candidates = Json::array();
    for (const CandidateView& c : t.candidates)
        candidates.push_back(Json::array({XOf(c.cell), YOf(c.cell), c.score}));
    const Colour side       = t.moves % 2 == 0 ? BLACK : WHITE;
    // Turns a score of the searched side into Black's view: with t.moves at 3 the side is white
    // and the sign -1, so a score of 40 gives a forBlack of -40. Decided and book iterations get
    // null there, though their score is still written.
    const int    sign       = side == BLACK ? 1 : -1;
    Json         iterations = Json::array();
    for (const IterationView& it : t.iterations) {
        // Who wins, as the page says it, from the searched side's outcome.
        Json won = nullptr;
        // An outcome of 0 leaves `won` null; with White searching, -1 names the opponent, black.
        if (it.outcome != 0)
            won = ColourName(it.outcome > 0 ? side : Opponent(side));
        const std::optional<int32_t> plies    = PliesToFive(it);
        const char*                  decision = DecisionName(it);
        iterations.push_back(
            {{"depth", it.depth}, {"score", it.score ? Json(*it.score) : Json(nullptr)},
                {"forBlack",
                    it.score && !it.decided && !it.book ? Json(sign * *it.score) : Json(nullptr)},
                {"book", it.book}, {"won", won}, {"plies", plies ? Json(*plies) : Json(nullptr)},
                {"decided", decision ? Json(decision) : Json(nullptr)}, {"cut", it.cut},
                {"positions", it.positions}, {"speed", it.speed}, {"ms", it.elapsedMs},
                {"line", CellsJson(it.line)}, {"message", it.message}});
    }
    // A negative iteration becomes null, while 0 stays a number.
    if (t.choice)
        view["choice"] = {{"move", CellJson(t.choice->move)}, {"line", CellsJson(t.choice->line)},
            {"iteration", t.choice->iteration >= 0 ? Json(t.choice->iteration) : Json(nullptr)},
            {"cut", t.choice->cut}, {"book", t.choice->book}};
    else
        view["choice"] = nullptr;
    view["candidates"] = std::move(candidates);
    view["iterations"] = std::move(iterations);
    out["thinking"]    = std::move(view);
    return JsonText(out);
}

}  // namespace pentad
