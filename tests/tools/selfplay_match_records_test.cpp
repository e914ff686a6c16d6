// Match records as game records: a game that ended in a five comes back with its opening and
// result, the others are left out, damaged records are refused with their reason, and the fit
// counts the positions no five decides against the result alone.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "driver/exchange_dir.h"
#include "selfplay/match_records.h"
#include "selfplay/training_data.h"

namespace pentad::selfplay {
namespace {

// Black makes five in the row y = 5 (1-based 6) while White plays elsewhere; three opening stones.
constexpr const char* FIVE_RECORD = "Piskvorky 20x20, 11:11, 0\n"
                                    "6,6,0\n6,8,0\n7,6,0\n7,8,120\n8,6,130\n9,10,100\n9,6,90\n"
                                    "10,10,80\n10,6,70\n"
                                    "first: pbrain-pentad --pattern (Black)\n"
                                    "second: pbrain-pentad --classic (White)\n1\n";

constexpr const char* GAMES = "opening-01-first-black first 1 five\n"
                              "opening-01-first-white first 0 White lost: time: '9,9' after 640 "
                              "ms, limit 500 ms\n";

TEST(MatchRecords, TakesTheGamesEndedByAFive) {
    const test::ExchangeDir dir;
    dir.Write("games.txt", GAMES);
    dir.Write("opening-01-first-black.psq", FIVE_RECORD);
    std::vector<GameRecord> games;
    int                     skipped = 0;
    std::string             error;
    ASSERT_TRUE(ReadMatchRecords(dir.path().string(), games, skipped, error)) << error;
    EXPECT_EQ(skipped, 1);
    ASSERT_EQ(games.size(), 1u);
    const GameRecord& game = games[0];
    EXPECT_EQ(game.boardSize, 20);
    EXPECT_EQ(game.result, BLACK_WINS);
    EXPECT_EQ(game.openingPlies, 3);
    EXPECT_TRUE(game.resultOnly);
    ASSERT_EQ(game.plies.size(), 9u);
    EXPECT_EQ(game.plies[0].cell, CellOf(5, 5));
    EXPECT_EQ(game.plies[8].cell, CellOf(9, 5));
    EXPECT_EQ(game.plies[4].score, NO_SCORE);

    // The same record with Windows line ends reads the same.
    std::string crlf = FIVE_RECORD;
    for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2)
        crlf.insert(at, "\r");
    dir.Write("opening-01-first-black.psq", crlf);
    std::vector<GameRecord> again;
    ASSERT_TRUE(ReadMatchRecords(dir.path().string(), again, skipped, error)) << error;
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].plies.size(), 9u);
    EXPECT_EQ(again[0].result, BLACK_WINS);

    // Positions 3 to 6 count (the last two face Black's four), each against the result alone.
    TrainingData data;
    ASSERT_TRUE(BuildTrainingData(games, 0, data, error)) << error;
    BlendTargets(data.train, 0.5, 200);
    ASSERT_EQ(data.train.samples.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const float blackMoves = i % 2 == 1 ? 1.0f : 0.0f;  // White is to move at ply 3
        EXPECT_EQ(data.train.samples[i].target, blackMoves) << i;
        EXPECT_EQ(data.train.samples[i].result, blackMoves) << i;
    }
}

TEST(MatchRecords, RefusesDamagedRecords) {
    const std::string five = FIVE_RECORD;

    const struct {
        std::string record;  // empty: the file is missing
        const char* reason;
    } cases[] = {
        {"", "cannot be opened"},
        {"Renju 15x15\n6,6,0\n1\n", "not a record of a game"},
        {five.substr(0, five.rfind("1\n")), "no winner"},
        {"Piskvorky 20x20, 11:11, 0\n6,6,0\n21,8,0\n1\n", "off the board"},
        {"Piskvorky 20x20, 11:11, 0\n6,6,0\n7,7,0\n6,6,10\n1\n", "a stone on another"},
    };

    for (const auto& c : cases) {
        const test::ExchangeDir dir;
        dir.Write("games.txt", GAMES);
        if (!c.record.empty())
            dir.Write("opening-01-first-black.psq", c.record);
        std::vector<GameRecord> games;
        int                     skipped = 0;
        std::string             error;
        EXPECT_FALSE(ReadMatchRecords(dir.path().string(), games, skipped, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("opening-01-first-black.psq"), std::string::npos) << error;
    }
    std::vector<GameRecord> games;
    int                     skipped = 0;
    std::string             error;
    EXPECT_FALSE(ReadMatchRecords("no-such-folder", games, skipped, error));
    EXPECT_NE(error.find("games.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace pentad::selfplay
