// Self-play games: played to their end, the same for the same seed and number, different for
// another number, their records read back and replayed as the fit's samples; an interrupt leaves
// the game unfinished.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "selfplay/self_play.h"
#include "selfplay/training_data.h"

namespace pentad::selfplay {
namespace {

// Plays short self-play games and checks their opening lengths and results, their encoded bytes
// and the samples built from the decoded records. A Player keeps one table and one search for all
// the games of a test, so whatever an earlier game left in them is still there when the next one
// starts.
struct Player {
    std::unique_ptr<TranspositionTable> table{TranspositionTable::Create(12)};
    PatternSearch                       search{1};

    GameRecord Play(const SelfPlaySettings& settings, uint64_t index) {
        GameRecord game;
        // The null callback never asks the game to stop. EXPECT is used because gtest's ASSERT
        // macros return no value and so do not compile in a function that returns a record.
        EXPECT_TRUE(PlayGame(settings, index, search, *table, HandSetWeights(), nullptr, game));
        return game;
    }
};

// The bounds on the opening stones keep their defaults; the tests read them from the settings
// rather than repeat the numbers.
SelfPlaySettings QuickGames() {
    SelfPlaySettings settings;
    settings.boardSize = 15;
    settings.nodes     = 300;
    settings.seed      = 7;
    return settings;
}

TEST(SelfPlay, GamesEndInAFiveAndReadBackAsSamples) {
    Player                  player;
    const SelfPlaySettings  settings = QuickGames();
    std::vector<GameRecord> games    = {player.Play(settings, 0), player.Play(settings, 1)};
    // One header serves both games, and its 15 must agree with the board size in QuickGames.
    const std::string       bytes = EncodeHeader(15) + EncodeGame(games[0]) + EncodeGame(games[1]);
    std::vector<GameRecord> read;
    std::string             error;
    ASSERT_TRUE(DecodeGames(bytes, "games", read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    for (const GameRecord& game : read) {
        EXPECT_NE(game.result, DRAW);  // 300 nodes a move leave no quiet game on 15 x 15
        EXPECT_GE(game.openingPlies, settings.openingStonesLow);
        EXPECT_LE(game.openingPlies, settings.openingStonesHigh);
        // Only plies after the opening must carry a search move, so the check starts at
        // openingPlies.
        for (size_t i = size_t(game.openingPlies); i < game.plies.size(); ++i)
            EXPECT_NE(game.plies[i].searchMove, NO_SEARCH_MOVE) << "ply " << i;
    }
    TrainingData data;
    ASSERT_TRUE(BuildTrainingData(read, 2, data, error)) << error;
    EXPECT_GT(data.train.samples.size(), 0u);
    EXPECT_GT(data.validation.samples.size(), 0u);

    // A game that goes on past its five is refused.
    GameRecord longer = read[0];
    // Adds exactly one stone: the first free cell on the board makes the sizes differ, which ends
    // the loop.
    for (int cell = 0; longer.plies.size() == read[0].plies.size(); ++cell) {
        bool taken = false;
        for (const Ply& p : longer.plies)
            taken |= p.cell == cell;
        if (!taken && XOf(cell) < 15 && YOf(cell) < 15)
            longer.plies.push_back(Ply{uint16_t(cell), uint16_t(cell), 0});
    }
    TrainingData refused;
    EXPECT_FALSE(BuildTrainingData({longer}, 2, refused, error));
    EXPECT_NE(error.find("past a five"), std::string::npos) << error;
}

TEST(SelfPlay, TheSeedAndNumberFixAGame) {
    Player            player;
    SelfPlaySettings  settings = QuickGames();
    const std::string first    = EncodeGame(player.Play(settings, 3));
    // The second play meets the table the first one filled, so equal bytes also show that leftover
    // entries do not change a game.
    EXPECT_EQ(EncodeGame(player.Play(settings, 3)), first);
    EXPECT_NE(EncodeGame(player.Play(settings, 4)), first);
    settings.seed = 8;
    EXPECT_NE(EncodeGame(player.Play(settings, 3)), first);
}

TEST(SelfPlay, OpeningsOfAFileUnderSymmetries) {
    Player           player;
    SelfPlaySettings settings = QuickGames();
    // Coordinates run from 0 to 14, so a reflection takes x to 14 - x: 7 stays 7, while the second
    // stone's 8 becomes 6.
    settings.openings = {{int16_t(CellOf(7, 7)), int16_t(CellOf(8, 7)), int16_t(CellOf(9, 9))}};
    for (uint64_t index = 0; index < 3; ++index) {
        const GameRecord game = player.Play(settings, index);
        ASSERT_EQ(game.openingPlies, 3);
        // Under every symmetry the first stone stays at the centre.
        EXPECT_EQ(game.plies[0].cell, CellOf(7, 7));
    }
}

TEST(SelfPlay, AnInterruptLeavesTheGameUnfinished) {
    Player     player;
    GameRecord game;
    // The callback asks for a stop whenever it is called, and PlayGame must report that by
    // returning false.
    EXPECT_FALSE(PlayGame(
        QuickGames(), 0, player.search, *player.table, HandSetWeights(), [] { return true; },
        game));
}

}  // namespace
}  // namespace pentad::selfplay
