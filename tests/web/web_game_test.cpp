// The pieces of pentad-web below its HTTP side: the game's record and the JSON of the bodies.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "web/board_game.h"
#include "web/json_body.h"
#include "web/web_options.h"

namespace pentad {
namespace {

// Black's stones at the given cells, White's far away in between; the last Black stone ends it.
BoardGame PlayBlack(int size, const std::vector<std::pair<int, int>>& black) {
    BoardGame game(size);
    // White uses every second column, so its own stones never form a row. Nine Black stones, the
    // longest case, need eight White ones, in columns 0 to 14, which just fits the 15x15 board.
    int       spare = 0;
    for (size_t i = 0; i < black.size(); ++i) {
        game.Play(black[i].first, black[i].second);
        // No White stone after the last Black one: where that stone wins, the game is already
        // over.
        if (i + 1 < black.size()) {
            // White's stones go along the bottom row, clear of every line tested.
            game.Play(spare++ * 2, size - 1);
        }
    }
    return game;
}

// The stones are listed in the order played, and several cases put the completing stone in the
// middle, so the count has to run both ways from it: in "six" (5,5) joins three stones on one side
// and two on the other, 3 + 1 + 2 = 6. In "two fives at once" the row and the column share (5,7),
// which counts once: 5 + 5 - 1 = 9.
TEST(BoardGame, FiveOrMoreInARowWinsOnEveryLineAndNothingLessDoes) {
    struct Case {
        const char*                      name;
        int                              size;
        std::vector<std::pair<int, int>> black;
        bool                             wins;
        size_t                           shown;  // stones in the winning line(s)
    } cases[] = {
        {"row", 15, {{3, 4}, {4, 4}, {6, 4}, {7, 4}, {5, 4}}, true, 5},
        {"column at the right edge of 15x15", 15, {{14, 0}, {14, 1}, {14, 2}, {14, 3}, {14, 4}},
            true, 5},
        {"diagonal", 20, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, true, 5},
        {"anti-diagonal", 16, {{10, 2}, {9, 3}, {7, 5}, {6, 6}, {8, 4}}, true, 5},
        {"six", 15, {{2, 5}, {3, 5}, {4, 5}, {6, 5}, {7, 5}, {5, 5}}, true, 6},
        {"two fives at once", 15,
            {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}, true, 9},
        {"four", 15, {{3, 4}, {4, 4}, {5, 4}, {6, 4}}, false, 0},
        {"a gap", 15, {{3, 4}, {4, 4}, {5, 4}, {7, 4}, {8, 4}}, false, 0},
    };

    for (const Case& c : cases) {
        const BoardGame game = PlayBlack(c.size, c.black);
        EXPECT_EQ(game.Winner(), c.wins ? BLACK : EMPTY) << c.name;
        EXPECT_EQ(game.WinningLine().size(), c.shown) << c.name;
        EXPECT_EQ(game.Over(), c.wins) << c.name;
    }
}

TEST(BoardGame, MovesAreCheckedAndTakenBack) {
    BoardGame game(15);
    EXPECT_EQ(game.Check(15, 0), MoveFault::OUTSIDE);  // the 20x20 numbering goes on; the board not
    EXPECT_EQ(game.Check(0, -1), MoveFault::OUTSIDE);
    game.Play(7, 7);
    EXPECT_EQ(game.Check(7, 7), MoveFault::TAKEN);
    EXPECT_EQ(game.ToMove(), WHITE);

    BoardGame won = PlayBlack(15, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    // (9,9) is free and on the board, so only the end of the game can refuse it.
    EXPECT_EQ(won.Check(9, 9), MoveFault::GAME_OVER);
    // Takes away (4,0), Black's fifth stone; the win, its line and the ban on further moves have
    // to go with it.
    ASSERT_TRUE(won.TakeBack());
    EXPECT_EQ(won.Winner(), EMPTY);
    EXPECT_TRUE(won.WinningLine().empty());
    EXPECT_EQ(won.Check(4, 0), MoveFault::NONE);
    EXPECT_FALSE(BoardGame(15).TakeBack());
}

TEST(JsonBody, ReadsTheBodiesThePageSends) {
    std::string error;
    const auto  value = ReadJsonBody(
         R"( {"moves": [[7, 7], [-1, 20]], "on": true, "s": "a\"b", "u": "\u0041"} )", error);
    ASSERT_TRUE(value) << error;
    EXPECT_EQ((*value)["moves"][1][0], -1);
    EXPECT_EQ((*value)["on"], true);
    EXPECT_EQ((*value)["s"], "a\"b");
    EXPECT_EQ((*value)["u"], "A");  // the library reads every escape
    EXPECT_FALSE(value->contains("absent"));
    // Six levels are allowed, and the whole range of 64-bit numbers.
    EXPECT_TRUE(ReadJsonBody("[[[[[[1]]]]]]", error)) << error;
    // The two ends of the signed 64-bit range; comparing with the library's own reading shows that
    // no digit was lost.
    EXPECT_EQ(*ReadJsonBody("[-9223372036854775808, 9223372036854775807]", error),
        nlohmann::json::parse("[-9223372036854775808, 9223372036854775807]"));
}

// Among them are near misses of what is allowed: seven levels where six pass, and the numbers one
// past either end of the 64-bit range. A repeated key counts within an inner object too.
TEST(JsonBody, RefusesWhatIsNotStrictJsonOfWholeNumbers) {
    for (const char* text :
        {"", "{", "{\"a\":}", "{\"a\":1,}", "[1,]", "{\"a\":1 \"b\":2}", "{'a':1}", "{\"a\":01}",
            "{\"a\":1.5}", "{\"a\":1e3}", "{\"a\":-}", "tru", "{\"a\":1}{}", "\"tab\tin string\"",
            "[[[[[[[1]]]]]]]", "{\"a\":1,\"a\":2}", "99999999999999999999", "9223372036854775808",
            "-9223372036854775809", "{\"a\":{\"b\":1,\"b\":1}}", "/* note */ {}", "\"\xff\""}) {
        // Fresh for each text, so a reason left by the one before cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(ReadJsonBody(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Objects and arrays count together towards the depth: the second case opens {, [, {, [, {, [ and
// [, seven levels. Only a part of each reason is compared, which leaves the rest of the wording
// free.
TEST(JsonBody, RefusalsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* reason;  // a part of the reason given
    } cases[] = {
        {"[[[[[[[1]]]]]]]", "nesting too deep"},
        {"{\"a\":[1,{\"b\":[{\"c\":[[]]}]}]}", "nesting too deep"},
        {"{\"a\":1,\"a\":2}", "a key given twice"},
        {"{\"a\":1.5}", "not whole"},
        {"[1e3]", "not whole"},
        {"99999999999999999999", "too large"},
        {"9223372036854775808", "too large"},
        {"{\"a\":", "parse error"},
        {"{\"a\":1}x", "parse error"},
    };

    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadJsonBody(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// Answers quote what the person sent, cut to a length that may split a character: the text stays
// UTF-8 rather than failing.
TEST(JsonBody, AnswersStayUtf8) {
    // The lone byte c3 begins a two-byte character that never ends; it comes out as ef bf bd, the
    // replacement character U+FFFD.
    EXPECT_EQ(
        JsonText({{"error", std::string("key \"\xc3")}}), "{\"error\":\"key \\\"\xef\xbf\xbd\"}");
    // The keys keep the order given, b before a.
    EXPECT_EQ(JsonText({{"b", 1}, {"a", nullptr}}), "{\"b\":1,\"a\":null}");
}

// The range is 1 to 64, with 0 and 65 as the first refused on either side; without the option it
// is one thread.
TEST(WebOptions, ThreadsAreANumberInTheSearchsRange) {
    struct Case {
        std::vector<const char*> args;
        int                      threads;  // 0: refused
    } cases[] = {
        {{"pentad-web"}, 1},
        {{"pentad-web", "--threads", "4"}, 4},
        {{"pentad-web", "--port", "0", "--threads", "64"}, 64},
        {{"pentad-web", "--threads", "0"}, 0},
        {{"pentad-web", "--threads", "65"}, 0},
        {{"pentad-web", "--threads", "two"}, 0},
        {{"pentad-web", "--threads"}, 0},
    };

    for (const Case& c : cases) {
        std::string error;
        const auto  options = ParseWebOptions(int(c.args.size()), c.args.data(), error);
        ASSERT_EQ(options.has_value(), c.threads > 0) << c.args.back() << ": " << error;
        if (options)
            EXPECT_EQ(options->threads, c.threads) << c.args.back();
        else
            EXPECT_NE(error.find("--threads"), std::string::npos) << error;
    }
}

// --pattern and --classic name the search as pentad-analyse and pbrain-pentad do: the last one
// given counts, the budgeted search by default; neither takes a value.
TEST(WebOptions, PatternAndClassicChooseTheSearch) {
    struct Case {
        std::vector<const char*> args;
        int                      pattern;  // 1: the pattern search, 0: the budgeted, -1: refused
    } cases[] = {
        {{"pentad-web"}, 0},
        {{"pentad-web", "--pattern"}, 1},
        {{"pentad-web", "--classic"}, 0},
        {{"pentad-web", "--pattern", "--classic"}, 0},
        {{"pentad-web", "--classic", "--threads", "2", "--pattern"}, 1},
        {{"pentad-web", "--pattern", "1"}, -1},
        {{"pentad-web", "--pattern=yes"}, -1},
        {{"pentad-web", "--Pattern"}, -1},
        {{"pentad-web", "pattern"}, -1},
    };

    for (const Case& c : cases) {
        std::string error;
        const auto  options = ParseWebOptions(int(c.args.size()), c.args.data(), error);
        ASSERT_EQ(options.has_value(), c.pattern >= 0) << c.args.back() << ": " << error;
        if (options)
            EXPECT_EQ(options->pattern, c.pattern == 1) << c.args.back();
        else
            EXPECT_EQ(error, "unknown argument " + std::string(c.args.back()));
    }
}

}  // namespace
}  // namespace pentad
