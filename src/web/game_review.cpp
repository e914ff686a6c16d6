// The analysis of a whole game and the moves that turned it.

#include "web/game_review.h"

#include <algorithm>
#include <cstdlib>

namespace pentad {

namespace {

// The score as the search of turning points compares it, from the mover's side.
int32_t TurnValue(const PositionScore& score, Colour mover) {
    // A proven result overrides the numeric score, and the clamp keeps an unproven score from
    // counting for more than a win. If White moves and Black's win is proven, the value is -10000.
    const int32_t forBlack = score.proven == Proven::BLACK_WINS ? TURN_WIN_VALUE
                           : score.proven == Proven::WHITE_WINS
                               ? -TURN_WIN_VALUE
                               : std::clamp(score.score, -TURN_WIN_VALUE, TURN_WIN_VALUE);
    return mover == BLACK ? forBlack : -forBlack;
}

}  // namespace

GameReview::GameReview(const GameLine& line, bool lastIsOver, int32_t msPerPosition) :
    ms(msPerPosition) {
    const int moves = int(line.Moves().size());
    // Ascending order puts the last position at the back, where Next reads it: 3 moves give {1, 2,
    // 3}, or {1, 2} when the last position is over.
    for (int ply = 1; ply <= moves; ++ply)
        if (ply < moves || !lastIsOver)
            left.push_back(ply);
    total = int(left.size());
}

std::optional<int> GameReview::Next() const {
    if (left.empty())
        return std::nullopt;
    return left.back();
}

void GameReview::Searched() {
    if (!left.empty())
        left.pop_back();
    // The next position starts again from the undoubled time.
    retries = 0;
}

bool GameReview::Again() {
    if (retries >= REVIEW_RETRIES || left.empty())
        return false;
    // Each retry doubles NextMs: from 1000 ms it goes to 2000, and after the fifth to 32000.
    ++retries;
    return true;
}

bool ScoreForcedMove(GameLine& line, int ply, CellIndex forced) {
    const auto& scores = line.Scores();
    // There is one score more than moves, so once `ply` is below the move count, ply + 1 is a
    // valid index.
    if (ply < 0 || ply >= int(line.Moves().size()) || line.Moves()[size_t(ply)].cell != forced
        || !scores[size_t(ply) + 1])
        return false;
    // A copy is extended, so the later position keeps its own line. Scores are from Black's side
    // at every ply, so the sign stays.
    PositionScore score = *scores[size_t(ply) + 1];
    score.line.insert(score.line.begin(), forced);
    line.SetScore(ply, score);
    return true;
}

std::vector<TurningPoint> TurningPoints(const GameLine& line) {
    const auto&               scores = line.Scores();
    std::vector<TurningPoint> points;
    std::vector<int32_t>      losses;
    for (size_t move = 1; move < scores.size(); ++move) {
        const std::optional<PositionScore>& before = scores[move - 1];
        const std::optional<PositionScore>& after  = scores[move];
        if (!before || !after)
            continue;
        const Colour    mover  = move % 2 == 1 ? BLACK : WHITE;
        // A positive loss means the mover's side got worse. If White moves and the score goes from
        // -200 to 250, the loss is 200 - (-250) = 450, enough to count.
        const int32_t   loss   = TurnValue(*before, mover) - TurnValue(*after, mover);
        const CellIndex played = line.Moves()[move - 1].cell;
        if (loss < TURN_MIN_LOSS)
            continue;
        if (before->line.empty() || before->line[0] == played)
            continue;
        const int32_t sign = mover == BLACK ? 1 : -1;
        // The scores reported are the raw ones turned to the mover's side, not the clamped values
        // the loss was measured with.
        points.push_back(
            {int(move), mover, played, sign * before->score, sign * after->score, before->line});
        losses.push_back(loss);
    }
    // The largest losses, ties to the earlier move, then back in the line's order.
    std::vector<size_t> order(points.size());
    // Indexes are sorted instead of points, so that points[i] and losses[i] still belong together.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(
        order.begin(), order.end(), [&](size_t a, size_t b) { return losses[a] > losses[b]; });
    order.resize(std::min<size_t>(order.size(), TURN_COUNT));
    std::sort(order.begin(), order.end());
    std::vector<TurningPoint> kept;
    // Each index occurs once in `order`, so moving its point out is final and harmless.
    for (const size_t i : order)
        kept.push_back(std::move(points[i]));
    return kept;
}

}  // namespace pentad
