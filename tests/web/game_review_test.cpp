// The review of a whole game: the order of its positions, and the moves it finds costly.

#include <gtest/gtest.h>
#include <vector>

#include "web/game_review.h"

namespace pentad {
namespace {

// The last position first, the finished one left out; the empty board is no move's to search.
TEST(GameReview, SearchesThePositionsFromTheLastToTheFirst) {
    GameLine line;
    for (const CellIndex cell : {10, 11, 12})
        line.Play(cell, 1);
    for (const bool over : {false, true}) {
        GameReview       review(line, over, 50);
        std::vector<int> order;
        while (const std::optional<int> ply = review.Next()) {
            EXPECT_TRUE(review.Running());
            order.push_back(*ply);
            review.Searched();
        }
        EXPECT_EQ(order, over ? std::vector<int>({2, 1}) : std::vector<int>({3, 2, 1}));
        EXPECT_EQ(review.Done(), review.Total());
        EXPECT_FALSE(review.Running());
    }
    // A position searched again gets twice the time each time, a few times at most.
    GameReview           again(line, false, 50);
    std::vector<int32_t> times = {again.NextMs()};
    while (again.Again())
        times.push_back(again.NextMs());
    EXPECT_EQ(times, std::vector<int32_t>({50, 100, 200, 400, 800, 1600}));
    EXPECT_EQ(again.Next(), 3);
    again.Searched();
    EXPECT_EQ(again.NextMs(), 50);
    EXPECT_EQ(again.Next(), 2);

    GameReview stopped(line, false, 50);
    stopped.Stop();
    EXPECT_FALSE(stopped.Running());
    EXPECT_EQ(stopped.Done(), 0);
}

// Scores from Black's side after each move; a turning point is a move whose player's score fell by
// TURN_MIN_LOSS or more, a won score counting as TURN_WIN_VALUE.
TEST(GameReview, TurningPointsAreTheMovesThatCostTheirPlayerMost) {
    struct Case {
        const char*                               what;
        std::vector<std::optional<PositionScore>> scores;  // positions 0 to 6
        std::vector<std::pair<int, bool>>         turns;   // move, with a better line
    };

    const auto score = [](int32_t s, std::vector<CellIndex> line = {}, Proven p = Proven::NONE) {
        return std::optional<PositionScore>(PositionScore{s, 10, p, std::move(line)});
    };
    const std::optional<PositionScore> none;
    // The moves played: 20, 21, 22, 23, 24, 25.
    const Case cases[] = {
        {"Black's third move loses 640, its fifth the game; White's moves gain",
            {score(0), score(50), score(40, {30, 31}), score(-600), score(-650, {26}),
                score(-31990, {}, Proven::WHITE_WINS), none},
            {{3, true}, {5, true}}},
        {"a fall after the move the search chose itself is no mistake",
            {score(0), score(50), score(40, {22, 31}), score(-600), score(-650), score(-700), none},
            {}},
        {"a win found shorter or longer is no swing, nor a loss below the least",
            {score(31980, {}, Proven::BLACK_WINS), score(31990, {}, Proven::BLACK_WINS),
                score(31995, {}, Proven::BLACK_WINS), score(31700), score(31760), score(31500),
                score(31300)},
            {}},
        {"White's move 4 turns a won game into a lost one",
            {none, score(-200), score(-200), score(-450, {40}), score(2500), score(2400), none},
            {{4, true}}},
        {"a move whose position before was not searched counts not",
            {score(0), none, score(-5000), score(0), score(0), score(0), score(0)}, {}},
    };
    for (const Case& c : cases) {
        GameLine line;
        for (CellIndex cell = 20; cell < 26; ++cell)
            line.Play(cell, 1);
        for (size_t ply = 0; ply < c.scores.size(); ++ply)
            if (c.scores[ply])
                line.SetScore(int(ply), *c.scores[ply]);
        std::vector<std::pair<int, bool>> turns;
        for (const TurningPoint& t : TurningPoints(line)) {
            turns.emplace_back(t.move, !t.better.empty());
            EXPECT_EQ(t.played, CellIndex(19 + t.move)) << c.what;
            EXPECT_EQ(t.mover, t.move % 2 ? BLACK : WHITE) << c.what;
            EXPECT_GE(t.before - t.after, TURN_MIN_LOSS) << c.what;
        }
        EXPECT_EQ(turns, c.turns) << c.what;
    }
}

// More turning points than are kept: the largest losses, in the line's order.
TEST(GameReview, OnlyTheLargestTurningPointsAreKept) {
    GameLine line;
    for (CellIndex cell = 0; cell < 8; ++cell)
        line.Play(cell, 1);
    // Each move loses its player 400 + 100 * move: moves 4 to 8 are the largest.
    int32_t forBlack = 0;
    // Each position's best line is another move than the one played.
    line.SetScore(0, {forBlack, 1, Proven::NONE, {50}});
    for (int move = 1; move <= 8; ++move) {
        forBlack += (move % 2 ? -1 : 1) * (400 + 100 * move);
        line.SetScore(move, {forBlack, 1, Proven::NONE, {50}});
    }
    std::vector<int> kept;
    for (const TurningPoint& t : TurningPoints(line))
        kept.push_back(t.move);
    EXPECT_EQ(kept, std::vector<int>({4, 5, 6, 7, 8}));
}

// A forced move takes the score of the position it leads to, its line led by the move.
TEST(GameReview, AForcedMoveKeepsTheScoreOfThePositionItLeadsTo) {
    GameLine line;
    for (const CellIndex cell : {10, 11, 12})
        line.Play(cell, 1);
    line.SetScore(2, {-300, 9, Proven::NONE, {12, 40}});
    EXPECT_FALSE(ScoreForcedMove(line, 1, 99));  // not the move the line goes on with
    EXPECT_FALSE(ScoreForcedMove(line, 0, 10));  // the position after has no score
    EXPECT_FALSE(ScoreForcedMove(line, 3, 10));  // no move after the last position
    ASSERT_TRUE(ScoreForcedMove(line, 1, 11));
    const std::optional<PositionScore>& forced = line.Scores()[1];
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->score, -300);
    EXPECT_EQ(forced->line, std::vector<CellIndex>({11, 12, 40}));
}

}  // namespace
}  // namespace pentad
