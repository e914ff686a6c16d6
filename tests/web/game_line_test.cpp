// The line of the board's game: moves played at the cursor follow or replace the line, and the
// scores of positions stay exactly while their position stays in the line.

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

#include "web/game_line.h"

namespace pentad {
namespace {

TEST(GameLine, AMoveFollowsTheLineOrReplacesItsRest) {
    GameLine line;
    line.Play(10, 5);
    line.Play(11, 6);
    line.Play(12, 7);
    ASSERT_TRUE(line.Goto(1));
    EXPECT_EQ(line.Shown(), std::vector<CellIndex>{10});
    EXPECT_FALSE(line.AtEnd());

    line.Play(11, 99);  // the line's own next move: it keeps its time and the rest
    EXPECT_EQ(line.Moves().size(), 3u);
    EXPECT_EQ(line.Moves()[1].ms, 6);
    EXPECT_EQ(line.Cursor(), 2);

    line.Goto(1);
    line.Play(13, 8);  // another move: the rest of the line goes
    ASSERT_EQ(line.Moves().size(), 2u);
    EXPECT_EQ(line.Moves()[1].cell, 13);
    EXPECT_EQ(line.Moves()[1].ms, 8);
    EXPECT_TRUE(line.AtEnd());

    EXPECT_FALSE(line.Goto(3));
    EXPECT_FALSE(line.Goto(-1));
    EXPECT_EQ(line.Cursor(), 2);
}

// Random plays over a few cells (so that moves often follow the line), steps, cuts, resets and
// scores, against a model that keeps each score under the whole position it belongs to and forgets
// it once that position has left the line.
TEST(GameLine, ScoresStayExactlyWhileTheirPositionIsInTheLine) {
    std::mt19937 random(39);
    for (int round = 0; round < 200; ++round) {
        GameLine                                        line;
        std::vector<LineMove>                           model;
        int                                             cursor = 0;
        std::map<std::vector<CellIndex>, PositionScore> scores;
        auto                                            cells = [&](int ply) {
            std::vector<CellIndex> prefix;
            for (int i = 0; i < ply; ++i)
                prefix.push_back(model[size_t(i)].cell);
            return prefix;
        };
        for (int step = 0; step < 60; ++step) {
            const int op = int(random() % 10);
            if (op < 4) {
                const CellIndex cell = CellIndex(random() % 3 + 3 * cursor);
                const int32_t   ms   = int32_t(random() % 1000);
                line.Play(cell, ms);
                if (cursor == int(model.size()) || model[size_t(cursor)].cell != cell) {
                    model.resize(size_t(cursor));
                    model.push_back({cell, ms});
                }
                ++cursor;
            } else if (op < 7) {
                const int ply = int(random() % (model.size() + 3)) - 1;
                EXPECT_EQ(line.Goto(ply), ply >= 0 && ply <= int(model.size()));
                if (ply >= 0 && ply <= int(model.size()))
                    cursor = ply;
            } else if (op == 7) {
                line.Cut();
                model.resize(size_t(cursor));
            } else if (op == 8) {
                const int     ply   = int(random() % (model.size() + 1));
                PositionScore score = {int32_t(random() % 200) - 100, int32_t(random() % 30),
                    Proven(random() % 3), {}};
                line.SetScore(ply, score);
                scores[cells(ply)] = score;
            } else if (random() % 8 == 0) {
                model.clear();
                for (int i = 0; i < 3; ++i)
                    model.push_back({CellIndex(3 * i), int32_t(i)});
                line.Reset(model);
                cursor = 3;
                scores.clear();
            }
            // The model forgets the positions no longer in the line.
            for (auto it = scores.begin(); it != scores.end();) {
                const bool inLine =
                    it->first.size() <= model.size() && it->first == cells(int(it->first.size()));
                it = inLine ? std::next(it) : scores.erase(it);
            }

            ASSERT_EQ(line.Cursor(), cursor);
            ASSERT_EQ(line.Moves().size(), model.size());
            for (size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(line.Moves()[i].cell, model[i].cell);
                ASSERT_EQ(line.Moves()[i].ms, model[i].ms);
            }
            ASSERT_EQ(line.Shown(), cells(cursor));
            ASSERT_EQ(line.Scores().size(), model.size() + 1);
            for (int ply = 0; ply <= int(model.size()); ++ply) {
                const auto  found = scores.find(cells(ply));
                const auto& score = line.Scores()[size_t(ply)];
                ASSERT_EQ(score.has_value(), found != scores.end()) << "ply " << ply;
                if (score) {
                    EXPECT_EQ(score->score, found->second.score);
                    EXPECT_EQ(score->depth, found->second.depth);
                    EXPECT_EQ(score->proven, found->second.proven);
                }
            }
        }
    }
}

}  // namespace
}  // namespace pentad
