// The self-play data file: games come back as written, joined files read as one, and damaged,
// foreign or broken files are refused with their reason.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "selfplay/game_file.h"

namespace pentad::selfplay {
namespace {

// Black wins with five in the row y = 10 while White plays y = 11; the first two stones are the
// opening, the search's move differs from the one played at ply 2.
GameRecord FiveInARow() {
    GameRecord game;
    game.boardSize    = 20;
    game.result       = BLACK_WINS;
    game.openingPlies = 2;
    // Even plies are Black's and odd ones White's, and x moves on every second ply: Black gets x =
    // 5 to 9, White 5 to 8. Ply 8 puts Black's fifth stone at x = 9 and ends the game.
    for (int i = 0; i < 9; ++i) {
        const int  x       = 5 + i / 2;
        const int  cell    = CellOf(x, i % 2 == 0 ? 10 : 11);
        const bool opening = i < game.openingPlies;
        // Opening plies carry the two "none" markers instead of a search move and a score. The
        // other scores differ from ply to ply and in sign, 80 at ply 2 and -120 at ply 3, so that
        // a score lost or attached to the wrong ply is noticed.
        game.plies.push_back(
            Ply{uint16_t(cell), opening ? NO_SEARCH_MOVE : uint16_t(i == 2 ? CellOf(0, 0) : cell),
                opening ? NO_SCORE : int16_t(i % 2 == 0 ? 40 * i : -40 * i)});
    }
    return game;
}

// The sizes are compared first, since the loop below indexes both ply lists by the length of the
// first.
bool SameGames(const GameRecord& a, const GameRecord& b) {
    if (a.boardSize != b.boardSize || a.result != b.result || a.openingPlies != b.openingPlies
        || a.plies.size() != b.plies.size())
        return false;
    for (size_t i = 0; i < a.plies.size(); ++i)
        if (a.plies[i].cell != b.plies[i].cell || a.plies[i].searchMove != b.plies[i].searchMove
            || a.plies[i].score != b.plies[i].score)
            return false;
    return true;
}

TEST(GameFile, GamesComeBackAsWrittenAlsoFromJoinedFiles) {
    GameRecord draw = FiveInARow();
    draw.result     = DRAW;
    // Without its last stone the game has no five, which fits the result of a draw.
    draw.plies.pop_back();
    draw.plies[3].score            = int16_t(-WIN_SCORE + 5);  // a proven loss fits in the field
    GameRecord small               = FiveInARow();
    small.boardSize                = 15;
    // The second header in the middle of the joined bytes changes the board size for the games
    // after it. The small game's stones reach only x = 9 and y = 11, so they fit on a board of 15.
    const std::string       first  = EncodeHeader(20) + EncodeGame(FiveInARow()) + EncodeGame(draw);
    const std::string       second = EncodeHeader(15) + EncodeGame(small);
    std::vector<GameRecord> games;
    std::string             error;
    ASSERT_TRUE(DecodeGames(first + second, "joined", games, error)) << error;
    ASSERT_EQ(games.size(), 3u);
    EXPECT_TRUE(SameGames(games[0], FiveInARow()));
    EXPECT_TRUE(SameGames(games[1], draw));
    EXPECT_TRUE(SameGames(games[2], small));
    // A header alone is a file without games.
    games.clear();
    EXPECT_TRUE(DecodeGames(EncodeHeader(20), "bare", games, error)) << error;
    EXPECT_TRUE(games.empty());
}

TEST(GameFile, RefusesDamagedForeignAndBrokenFilesWithTheReason) {
    const std::string header = EncodeHeader(20), game = EncodeGame(FiveInARow());
    // Takes the bytes by value, so each case damages its own copy and the header and game stay
    // intact for the others.
    auto              with = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    // Encoding the broken record anew gives it a hash that matches its contents, so the refusal
    // must come from the checks on the game itself. The flipped byte case does the opposite and
    // leaves the old hash in place.
    auto       rehashed      = [](GameRecord g) { return EncodeGame(g); };
    GameRecord offBoard      = FiveInARow();
    // One past the last cell of a board of 20.
    offBoard.plies[4].cell   = uint16_t(CellOf(19, 19) + 1);
    GameRecord onAnother     = FiveInARow();
    onAnother.plies[5].cell  = onAnother.plies[3].cell;
    GameRecord wrongWinner   = FiveInARow();
    // The game has nine plies, so Black made the last move and White cannot be the winner.
    wrongWinner.result       = WHITE_WINS;
    GameRecord smallBoard    = FiveInARow();
    // Column 17 exists on a board of 20 but not on one of 15; the case below puts this game behind
    // a header for 15.
    smallBoard.plies[6].cell = uint16_t(CellOf(17, 3));

    // The header cases change one byte each: 8 holds the format version, 10 the board size, 11 the
    // rule, and 13 belongs to fields that must be zero. The reason is a part of the expected
    // message, so that a file refused on other grounds fails the test.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"foreign", std::string("# openings\n7,7 8,8\n"), "no self-play data header"},
        {"a game before any header", game + header, "no self-play data header"},
        {"a later version", with(header, 8, 2) + game, "format version 2"},
        {"another rule", with(header, 11, 1) + game, "rule 1"},
        {"a board too small", with(header, 10, 14) + game, "board size 14"},
        {"unknown header fields", with(header, 13, 1) + game, "unknown fields"},
        {"a header cut short", header.substr(0, 12), "header cut short"},
        {"a game cut short", header + game.substr(0, game.size() - 1), "game cut short"},
        {"a stray byte after a game", header + game + "x", "game cut short"},
        {"a flipped byte", with(header + game, header.size() + 14, 'z'), "hash differs"},
        {"no game tag", with(header + game, header.size(), 'g'), "no game tag"},
        {"a stone off the board", header + rehashed(offBoard), "off the board at ply 4"},
        {"two stones on a cell", header + rehashed(onAnother), "on another at ply 5"},
        {"a winner who did not move last", header + rehashed(wrongWinner), "winner"},
        {"a stone off a smaller board", EncodeHeader(15) + rehashed(smallBoard),
            "off the board at ply 6"},
    };

    for (const auto& c : cases) {
        std::vector<GameRecord> games;
        std::string             error;
        EXPECT_FALSE(DecodeGames(c.bytes, "data.bin", games, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 matches only at the start: each message has to open with the name
        // passed to DecodeGames.
        EXPECT_EQ(error.rfind("data.bin: ", 0), 0u) << c.what << ": " << error;
    }
    std::vector<GameRecord> games;
    std::string             error;
    // A file that cannot be opened is reported through the same error string, not as an empty list
    // of games.
    EXPECT_FALSE(ReadGameFile("/nonexistent/pentad/data.bin", games, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

}  // namespace
}  // namespace pentad::selfplay
