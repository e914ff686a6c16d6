// pentad-web's HTTP interface, served in this process on a free loopback port: a game played
// through it, bad requests refused with the game unchanged, searches stopped at once, and the
// limit on games.

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "web/http_client.h"
#include "web/web_server.h"

namespace pentad {
namespace {

using Clock = std::chrono::steady_clock;
using Json  = nlohmann::json;
using Verb  = boost::beast::http::verb;

struct Reply {
    int         status = 0;
    std::string body;
    Json        json;  // null when the body is no JSON
};

// The member `key` of an object, or null.
const Json& Member(const Json& value, const char* key) {
    static const Json none;
    return value.is_object() && value.contains(key) ? value[key] : none;
}

class WebServerTest : public ::testing::Test {
protected:
    void Serve(int maxGames, int threads = 1, bool pattern = false) {
        server = std::make_unique<WebServer>(WebServerOptions{maxGames, true, threads, pattern});
        port   = server->Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server->Run(); });
        client  = std::make_unique<HttpClient>(port);
    }

    void SetUp() override { Serve(4); }

    void TearDown() override {
        server->Stop();
        if (serving.joinable())
            serving.join();
    }

    static Reply Read(const std::optional<HttpReply>& result) {
        Reply reply;
        if (!result)
            return reply;
        reply.status = result->status;
        reply.body   = result->body;
        reply.json   = Json::parse(result->body, nullptr, false);
        if (reply.json.is_discarded())
            reply.json = nullptr;
        return reply;
    }

    Reply Post(
        const std::string& path, const std::string& body, const char* type = "application/json") {
        return Read(client->Send(Verb::post, path, body, type));
    }

    Reply Get(const std::string& path) { return Read(client->Send(Verb::get, path)); }

    // A new game; its id.
    std::string NewGame(const std::string& settings) {
        const Reply reply = Post("/api/games", settings);
        EXPECT_EQ(reply.status, 201) << reply.body;
        const Json& id = Member(reply.json, "id");
        return id.is_string() ? id.get<std::string>() : "";
    }

    static std::string GamePath(const std::string& id) { return "/api/games/" + id; }

    static bool Thinking(const Json& state) {
        return Member(Member(state, "thinking"), "running") == true;
    }

    static size_t Iterations(const Json& state) {
        return Member(Member(state, "thinking"), "iterations").size();
    }

    // Polls the game until `ready` holds, for at most `seconds`.
    template<class Ready>
    Json WaitFor(const std::string& id, Ready ready, int seconds = 10) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        Reply      reply;
        do {
            reply = Get(GamePath(id));
            if (reply.status == 200 && ready(reply.json))
                return reply.json;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (Clock::now() < end);
        ADD_FAILURE() << "the game never got there: " << reply.body;
        return reply.json;
    }

    // The person plays the first free cell of row 0 until the game ends; its last state.
    Json PlayRowZero(const std::string& id) {
        Json state = Get(GamePath(id)).json;
        while (Member(state, "result").is_null()) {
            const Json& moves  = Member(state, "moves");
            int         column = 0;
            auto        taken  = [&](int x) {
                for (const Json& m : moves)
                    if (m[0] == x && m[1] == 0)
                        return true;
                return false;
            };
            while (taken(column))
                ++column;
            if (column >= 15) {
                ADD_FAILURE() << "row 0 is full and the game goes on";
                break;
            }
            const size_t before = moves.size();
            const Reply  move =
                Post(GamePath(id) + "/move", R"({"x":)" + std::to_string(column) + R"(,"y":0})");
            if (move.status != 200) {
                ADD_FAILURE() << move.body;
                break;
            }
            state = WaitFor(id, [&](const Json& s) {
                return !Member(s, "result").is_null() || Member(s, "moves").size() == before + 2;
            });
        }
        return state;
    }

    std::unique_ptr<WebServer>  server;
    std::unique_ptr<HttpClient> client;
    std::thread                 serving;
    int                         port = 0;
};

// A person who plays the first free cell of row 0 against Pentad at 50 ms a move: the game runs to
// Pentad's five through the interface alone, and the game's event stream shows its state.
TEST_F(WebServerTest, AGameIsPlayedThroughTheInterface) {
    const Reply page = Get("/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<svg id=\"board\""), std::string::npos);

    const std::string id     = NewGame(R"({"size":15,"human":"black","moveMs":50})");
    const Json        state  = PlayRowZero(id);
    const Json&       result = Member(state, "result");
    EXPECT_EQ(Member(result, "winner"), "white");
    EXPECT_GE(Member(result, "five").size(), 5u);
    EXPECT_EQ(Member(state, "moves").size() % 2, 0u);  // White made the last move
    EXPECT_EQ(Member(state, "search"), "classic");

    // The stream opens with the whole state as an event.
    const std::string stream = client->ReadStream(GamePath(id) + "/events",
        [](const std::string& body) { return body.find("\n\n") != std::string::npos; });
    EXPECT_EQ(stream.rfind("event: state\ndata: {\"id\":\"" + id + "\"", 0), 0u) << stream;
}

TEST_F(WebServerTest, BadRequestsAreRefusedWithAReasonAndChangeNothing) {
    const std::string id = NewGame(R"({"size":15,"human":"black","moveMs":60000})");
    ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[[7,7],[8,8]]})").status, 200);
    const std::string before = Get(GamePath(id)).body;
    const std::string move   = GamePath(id) + "/move";

    struct Case {
        std::string path, body;
        const char* type;
        int         status;
        const char* reason;  // a part of the reason given
    } cases[] = {
        {move, R"({"x":3,"y":)", "application/json", 400, "malformed JSON"},
        {move, R"({"x":3,"y":4}x)", "application/json", 400, "malformed JSON"},
        {move, R"([3,4])", "application/json", 400, "JSON object"},
        {move, R"({"x":3.5,"y":4})", "application/json", 400, "not whole"},
        {move, R"({"x":3,"y":4,"z":1})", "application/json", 400, "unknown key"},
        {move, R"({"x":15,"y":4})", "application/json", 400, "off the 15x15 board"},
        {move, R"({"x":-1,"y":4})", "application/json", 400, "off the 15x15 board"},
        {move, R"({"x":99999999999,"y":4})", "application/json", 400, "whole numbers"},
        {move, R"({"x":7,"y":7})", "application/json", 409, "taken"},
        {move, R"({"x":3,"y":4})", "text/plain", 415, "application/json"},
        {move, "{\"x\":3,\"y\":4,\"pad\":\"" + std::string(20000, 'a') + "\"}", "application/json",
            413, "larger than"},
        {"/api/games/0123456789abcdef/move", R"({"x":3,"y":4})", "application/json", 404,
            "no game"},
        {GamePath(id) + "/position", R"({"moves":[[1,1],[1,1]]})", "application/json", 400,
            "taken cell"},
        {GamePath(id) + "/position",
            R"({"moves":[[0,0],[1,0],[0,1],[1,1],[0,2],[1,2],[0,3],[1,3],[0,4],[5,5]]})",
            "application/json", 400, "follows the end of the game"},
        {GamePath(id) + "/new", R"({"size":21})", "application/json", 400, "\"size\""},
        {GamePath(id) + "/new", R"({"human":"red"})", "application/json", 400, "\"human\""},
        {GamePath(id) + "/autoplay", R"({"on":1})", "application/json", 400, "\"on\""},
        {GamePath(id) + "/position", R"({"moves":[],"names":["Ann"]})", "application/json", 400,
            "two names"},
        {GamePath(id) + "/position", R"({"moves":[],"names":["Ann","B\nob"]})", "application/json",
            400, "one line"},
        {GamePath(id) + "/position",
            R"({"moves":[],"names":["Ann",")" + std::string(65, 'b') + R"("]})", "application/json",
            400, "at most 64 bytes"},
    };

    for (const Case& c : cases) {
        const Reply reply = Post(c.path, c.body, c.type);
        EXPECT_EQ(reply.status, c.status) << c.path << " " << c.body.substr(0, 60);
        const Json& error = Member(reply.json, "error");
        ASSERT_TRUE(error.is_string()) << reply.body;
        EXPECT_NE(error.get<std::string>().find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Get(GamePath(id)).body, before) << c.body.substr(0, 60);
    }
    EXPECT_EQ(Get("/api/games/0123456789abcdef").status, 404);

    // Out of turn: Pentad is to move and thinks for a minute.
    ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[[7,7],[8,8],[6,6]]})").status, 200);
    const Reply outOfTurn = Post(move, R"({"x":3,"y":4})");
    EXPECT_EQ(outOfTurn.status, 409);
    EXPECT_NE(outOfTurn.body.find("Pentad's turn"), std::string::npos) << outOfTurn.body;
    const Json state = Get(GamePath(id)).json;
    EXPECT_EQ(Member(state, "moves").size(), 3u);
    EXPECT_TRUE(Thinking(state));
}

TEST_F(WebServerTest, RequestsNamingAnotherHostAreRefused) {
    const std::optional<HttpReply> result =
        client->Send(Verb::get, "/", "", "", "pentad.example:80");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 403);
}

// Only the exact paths of the routes lead anywhere, each with its own methods; a query is ignored,
// a HEAD answered as the GET without the body, and what is no HTTP refused.
TEST_F(WebServerTest, PathsAndMethodsAreRoutedExactly) {
    const std::string id   = NewGame(R"({"size":15,"human":"black","moveMs":60000})");
    const std::string game = GamePath(id);

    struct Case {
        Verb        method;
        std::string path;
        int         status;
        const char* reason;  // a part of the error given, or of the page
    } cases[] = {
        {Verb::get, "/?reload=1", 200, "<svg id=\"board\""},
        {Verb::get, "/../../etc/passwd", 404, "no such page"},
        {Verb::get, "/index.html", 404, "no such page"},
        {Verb::get, game + "?t=1", 200, id.c_str()},
        {Verb::get, "/api/games/" + std::string(16, 'A'), 404, "no such page"},
        {Verb::get, game + "0", 404, "no such page"},
        {Verb::get, game + "/", 404, "no such page"},
        {Verb::get, game + "/move/again", 404, "no such page"},
        {Verb::post, game + "/nosuch", 404, "no such page"},
        {Verb::get, game + "/move", 405, "method not allowed"},
        {Verb::put, "/api/games", 405, "method not allowed"},
        {Verb::post, "/", 405, "method not allowed"},
        {Verb::delete_, "/api/games/0123456789abcdef", 404, "no game"},
    };

    for (const Case& c : cases) {
        const std::optional<HttpReply> reply = client->Send(c.method, c.path, "{}");
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_NE(reply->body.find(c.reason), std::string::npos) << c.path << ": " << reply->body;
    }

    const std::optional<HttpReply> head = client->Send(Verb::head, "/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->contentType, "text/html; charset=utf-8");
    EXPECT_EQ(head->body, "");

    const std::string garbage = client->SendBytes("NOT HTTP AT ALL\r\n\r\n");
    EXPECT_EQ(garbage.rfind("HTTP/1.1 400", 0), 0u) << garbage;
    EXPECT_NE(garbage.find("bad request"), std::string::npos) << garbage;

    // A client that asks before it sends its body is told to go on, and its move is played.
    const std::string move  = R"({"x":3,"y":4})";
    const std::string asked = client->SendBytes(
        "POST " + game + "/move HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port)
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(move.size())
        + "\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n" + move);
    EXPECT_EQ(asked.rfind("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK", 0), 0u) << asked;
    EXPECT_EQ(Member(Get(game).json, "moves").size(), 1u);
}

// Pentad is given ten minutes; the first iteration shows it searching. A take-back and a new game
// each stop the search and answer within 100 ms.
TEST_F(WebServerTest, ATakeBackOrANewGameStopsTheSearchAtOnce) {
    for (const char* change : {"/takeback", "/new"}) {
        const std::string id = NewGame(R"({"size":20,"human":"black","moveMs":600000})");
        ASSERT_EQ(
            Post(GamePath(id) + "/position", R"({"moves":[[9,9],[10,10],[9,10]]})").status, 200);
        WaitFor(id, [](const Json& s) { return Iterations(s) >= 1; });
        const auto  start   = Clock::now();
        const Reply reply   = Post(GamePath(id) + change, "{}");
        const auto  elapsed = Clock::now() - start;
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_LT(elapsed, std::chrono::milliseconds(100)) << change;
        EXPECT_FALSE(Thinking(reply.json)) << change;
        EXPECT_EQ(Member(reply.json, "moves").size(), change[1] == 't' ? 2u : 0u);
        EXPECT_EQ(Member(Get("/api/games/" + id).json, "moves").size(), change[1] == 't' ? 2u : 0u);
    }
}

// The game as a line to study: steps back and forth, a move at an earlier position that follows
// the line or replaces its rest, Pentad moving only at the line's end, each move's time kept.
TEST_F(WebServerTest, TheLineIsSteppedThroughAndBranchedWithEveryMoveTimed) {
    const std::string id = NewGame(R"({"size":15,"human":"black","moveMs":50})");
    ASSERT_EQ(
        Post(GamePath(id) + "/position", R"({"moves":[[7,7,1200],[8,8],[7,8,300]]})").status, 200);
    const auto lineMoves = [](const Json& s) -> const Json& {
        return Member(Member(s, "line"), "moves");
    };
    // Pentad (White) answers at the line's end, in some milliseconds.
    Json state =
        WaitFor(id, [&](const Json& s) { return lineMoves(s).size() == 4 && !Thinking(s); });
    const auto ms = [&](const Json& s, size_t i) {
        const Json& move = lineMoves(s);
        return i < move.size() && move[i].size() == 3 ? move[i][2].get<int64_t>() : int64_t(-1);
    };
    EXPECT_EQ(ms(state, 0), 1200);
    EXPECT_EQ(ms(state, 1), 0);
    EXPECT_GE(ms(state, 3), 1);

    // Back to White's turn: Pentad does not move there, and the person may not.
    Reply reply = Post(GamePath(id) + "/goto", R"({"ply":1})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(Member(reply.json, "moves").size(), 1u);
    EXPECT_EQ(Member(Member(reply.json, "line"), "cursor"), 1);
    EXPECT_FALSE(Thinking(reply.json));
    EXPECT_EQ(Post(GamePath(id) + "/move", R"({"x":3,"y":3})").status, 409);

    // The line's own next move follows it; another replaces the rest, and Pentad answers it.
    ASSERT_EQ(Post(GamePath(id) + "/goto", R"({"ply":2})").status, 200);
    reply = Post(GamePath(id) + "/move", R"({"x":7,"y":8})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(lineMoves(reply.json).size(), 4u);
    EXPECT_EQ(ms(reply.json, 2), 300);
    EXPECT_FALSE(Thinking(reply.json));
    ASSERT_EQ(Post(GamePath(id) + "/goto", R"({"ply":2})").status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reply = Post(GamePath(id) + "/move", R"({"x":6,"y":6})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(lineMoves(reply.json).size(), 3u);
    EXPECT_GE(ms(reply.json, 2), 20);
    state = WaitFor(id, [&](const Json& s) { return lineMoves(s).size() == 4 && !Thinking(s); });

    // Steps beyond the line, and bodies that are no step, are refused and change nothing.
    const std::string before = Get(GamePath(id)).body;

    struct Case {
        std::string path, body;
        int         status;
        const char* reason;
    } cases[] = {
        {"/goto", R"({"ply":5})", 409, "the line has 4 moves"},
        {"/goto", R"({"ply":-1})", 400, "\"ply\""},
        {"/goto", R"({"ply":"1"})", 400, "\"ply\""},
        {"/goto", R"({})", 400, "\"ply\" is missing"},
        {"/goto", R"({"ply":1,"x":2})", 400, "unknown key"},
        {"/analyse", R"({"on":"yes"})", 400, "\"on\""},
        {"/position", R"({"moves":[[7,7,-5]]})", 400, "the time of move 1"},
        {"/position", R"({"moves":[[7,7,1,2]]})", 400, "no [x, y] pair"},
    };

    for (const Case& c : cases) {
        const Reply refused = Post(GamePath(id) + c.path, c.body);
        EXPECT_EQ(refused.status, c.status) << c.body;
        const Json& error = Member(refused.json, "error");
        ASSERT_TRUE(error.is_string()) << refused.body;
        EXPECT_NE(error.get<std::string>().find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Get(GamePath(id)).body, before) << c.body;
    }
}

// Analysis: Pentad searches the position shown until it changes or the analysis stops, keeps each
// position's score from Black's side (proven wins marked), and the person plays either colour.
TEST_F(WebServerTest, AnAnalysisSearchesEachPositionShownUntilStopped) {
    const std::string id    = NewGame(R"({"size":15,"human":"black","moveMs":50})");
    Reply             reply = Post(GamePath(id) + "/analyse", R"({"on":true})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(Member(reply.json, "analysing"), true);
    const auto scored = [](int ply) {
        return [ply](const Json& s) {
            const Json& scores = Member(Member(s, "line"), "scores");
            return int(scores.size()) > ply && scores[size_t(ply)].is_object()
                && Member(Member(s, "thinking"), "moves") == ply;
        };
    };
    // The score of the position after `ply` moves once it is searched, and whom it is won for.
    const auto score = [&](int ply, const char* wins) {
        const Json state = WaitFor(id, scored(ply));
        if (!scored(ply)(state))
            return int64_t(0);
        const Json& s = Member(Member(state, "line"), "scores")[size_t(ply)];
        EXPECT_EQ(Member(s, "proven"), wins) << "ply " << ply;
        EXPECT_EQ(Member(Member(state, "thinking"), "purpose"), "analysis");
        return Member(s, "score").get<int64_t>();
    };

    // Black to move makes an open four: won for Black, a positive score.
    ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[[4,7],[0,0],[5,7],[0,2],[6,7],[0,4]]})")
                  .status,
        200);
    EXPECT_GT(score(6, "black"), 0);
    // The person plays both sides: Black's open four, White's block, and Black has a five to make.
    for (const char* move : {R"({"x":7,"y":7})", R"({"x":3,"y":7})"})
        ASSERT_EQ(Post(GamePath(id) + "/move", move).status, 200) << move;
    EXPECT_GT(score(8, "black"), 0);
    EXPECT_EQ(Post(GamePath(id) + "/hint", "{}").status, 409);

    // White to move makes the open four: won for White, a negative score from Black's side.
    ASSERT_EQ(Post(GamePath(id) + "/position",
                  R"({"moves":[[0,0],[4,7],[0,2],[5,7],[0,4],[6,7],[0,14]]})")
                  .status,
        200);
    EXPECT_LT(score(7, "white"), 0);

    // An earlier, open position is searched until the analysis is switched off.
    ASSERT_EQ(Post(GamePath(id) + "/goto", R"({"ply":2})").status, 200);
    // A first iteration takes seconds under ThreadSanitizer.
    WaitFor(
        id, [](const Json& s) { return Iterations(s) >= 1; }, 60);
    EXPECT_TRUE(Thinking(Get(GamePath(id)).json));
    reply = Post(GamePath(id) + "/analyse", R"({"on":false})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_FALSE(Thinking(reply.json));
    EXPECT_EQ(Member(reply.json, "analysing"), false);
    EXPECT_EQ(Member(reply.json, "human"), "black");  // the side to move at ply 2
    EXPECT_EQ(Member(Member(reply.json, "line"), "moves").size(), 7u);
}

// --threads: each game's search runs on helper threads beside its own, sharing its table; Pentad
// still moves, and a stop still ends the search at once.
TEST_F(WebServerTest, SearchesRunOnTheThreadsGiven) {
    TearDown();
    Serve(2, 2);
    const std::string id = NewGame(R"({"size":15,"human":"black","moveMs":100})");
    ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[[7,7],[8,8],[7,8]]})").status, 200);
    const Json state =
        WaitFor(id, [](const Json& s) { return Member(s, "moves").size() == 4 && !Thinking(s); });
    EXPECT_EQ(Member(state, "moves").size(), 4u);
    ASSERT_EQ(Post(GamePath(id) + "/analyse", R"({"on":true})").status, 200);
    // A first iteration takes seconds under ThreadSanitizer.
    WaitFor(
        id, [](const Json& s) { return Iterations(s) >= 1; }, 60);
    const Reply reply = Post(GamePath(id) + "/analyse", R"({"on":false})");
    EXPECT_FALSE(Thinking(reply.json));
}

// --pattern: the pattern search plays the same game to its five, and the thinking of each move
// shows its iterations, its root moves (unscored) and its choice heading the last line.
TEST_F(WebServerTest, ThePatternSearchPlaysAndShowsItsIterations) {
    TearDown();
    Serve(2, 2, true);
    const std::string id    = NewGame(R"({"size":15,"human":"black","moveMs":50})");
    const Json        state = PlayRowZero(id);
    EXPECT_EQ(Member(Member(state, "result"), "winner"), "white");
    EXPECT_EQ(Member(state, "search"), "pattern");

    // A position that Pentad searches: iterations deepen one by one, each with its line.
    ASSERT_EQ(
        Post(GamePath(id) + "/position", R"({"moves":[[7,7],[8,8],[7,8],[8,7],[6,9]]})").status,
        200);
    const Json played =
        WaitFor(id, [](const Json& s) { return Member(s, "moves").size() == 6 && !Thinking(s); });
    const Json& t     = Member(played, "thinking");
    const Json& steps = Member(t, "iterations");
    ASSERT_GE(steps.size(), 1u) << t.dump();
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(Member(steps[i], "depth"), int(i) + 1);
        EXPECT_TRUE(Member(steps[i], "score").is_number());
        EXPECT_FALSE(Member(steps[i], "line").empty());
    }
    EXPECT_EQ(Member(t, "scored"), false);
    EXPECT_GE(Member(t, "candidates").size(), 2u);
    const Json& choice = Member(t, "choice");
    EXPECT_EQ(Member(choice, "move"), Member(played, "moves").back());
    EXPECT_EQ(Member(choice, "line")[0], Member(choice, "move"));
}

TEST_F(WebServerTest, ANewGameBeyondTheLimitReplacesTheLongestIdleOrIsRefused) {
    TearDown();
    Serve(2);
    const std::string settings = R"({"size":15,"human":"black","moveMs":600000})";
    const std::string first = NewGame(settings), second = NewGame(settings);
    ASSERT_EQ(Post(GamePath(first) + "/position", R"({"moves":[[7,7],[8,8]]})").status, 200);

    // The second game has been idle the longer: the third replaces it.
    const std::string third = NewGame(settings);
    EXPECT_EQ(Get(GamePath(second)).status, 404);
    EXPECT_EQ(Get(GamePath(first)).status, 200);
    EXPECT_EQ(Get(GamePath(third)).status, 200);

    // With Pentad thinking in both, a fourth is refused and both stay.
    for (const std::string& id : {first, third})
        ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[[7,7],[8,8],[6,6]]})").status, 200);
    const Reply refused = Post("/api/games", settings);
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body.find("thinking in all 2 games"), std::string::npos) << refused.body;
    EXPECT_EQ(Get(GamePath(first)).status, 200);
    EXPECT_EQ(Get(GamePath(third)).status, 200);

    // Once one of them is idle again, it is the one replaced.
    ASSERT_EQ(Post(GamePath(first) + "/takeback", "{}").status, 200);
    const std::string fourth = NewGame(settings);
    EXPECT_EQ(Get(GamePath(first)).status, 404);
    EXPECT_EQ(Get(GamePath(third)).status, 200);
    EXPECT_EQ(Get(GamePath(fourth)).status, 200);
}

// A closed page's stream goes at once: a game's streams closed and opened again straight away are
// all taken, where streams noticed gone only at their next keep-alive refused them for 3 s.
TEST_F(WebServerTest, AClosedStreamIsReleasedAtOnce) {
    const std::string events = GamePath(NewGame(R"({"size":15})")) + "/events";
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<HeldStream>> streams;
        const auto                               end = Clock::now() + std::chrono::seconds(1);
        while (streams.size() < 4 && Clock::now() < end) {
            auto stream = std::make_unique<HeldStream>(port, events);
            if (stream->Status() == 200)
                streams.push_back(std::move(stream));
            else
                EXPECT_EQ(stream->Status(), 429);
        }
        ASSERT_EQ(streams.size(), 4u) << "round " << round;
        EXPECT_EQ(HeldStream(port, events).Status(), 429);
    }
}

// Event streams have a limit of their own: with as many open as the server keeps, the page and
// the games' requests are answered at once, a further stream is refused with its reason, and a
// stream closed makes room for it.
TEST_F(WebServerTest, StreamsAtTheirLimitLeaveThePageAndTheRequestsAnswered) {
    TearDown();
    Serve(8);  // 24 streams: 4 on each of 6 games
    std::vector<std::string> ids;
    for (int g = 0; g < 7; ++g)
        ids.push_back(NewGame(R"({"size":15,"human":"black","moveMs":50})"));
    std::vector<std::unique_ptr<HeldStream>> streams;
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < 4; ++i) {
            streams.push_back(std::make_unique<HeldStream>(port, GamePath(ids[g]) + "/events"));
            ASSERT_EQ(streams.back()->Status(), 200) << "stream " << streams.size();
        }
    const std::string last    = GamePath(ids[6]);
    const Reply       refused = Get(last + "/events");
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body.find("event streams"), std::string::npos) << refused.body;

    const auto start = Clock::now();
    EXPECT_EQ(Get("/").status, 200);
    EXPECT_EQ(Post(last + "/move", R"({"x":7,"y":7})").status, 200);
    EXPECT_EQ(WaitFor(ids[6], [](const Json& s) { return Member(s, "moves").size() == 2; })
                  .value("moves", Json::array())
                  .size(),
        2u);
    // Pentad's 50 ms and the requests, far from the seconds that waiting for a stream would take
    // (a minute's margin: the sanitizers' builds are slow).
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(60));

    streams.pop_back();
    const auto end = Clock::now() + std::chrono::seconds(1);
    int        status;
    do
        status = HeldStream(port, last + "/events").Status();
    while (status != 200 && Clock::now() < end);
    EXPECT_EQ(status, 200);
}

// The hint, the line the page draws and the iteration it names are one: the search's own result,
// also when the clock cut the iteration it comes from, and never an iteration that searched
// nothing. Short times make cut iterations common.
TEST_F(WebServerTest, TheHintIsTheMoveOfTheLineAndIterationTheSearchEndedWith) {
    const std::string id     = NewGame(R"({"size":15,"human":"black","moveMs":10})");
    const std::string game[] = {"[7,7]", "[8,8]", "[7,8]", "[8,7]", "[6,6]", "[9,9]", "[6,9]",
        "[9,6]", "[5,5]", "[10,10]", "[4,4]", "[3,3]"};
    int               cut    = 0;
    for (int round = 0; round < 24; ++round) {
        const int   moves = 2 + 2 * (round % 6);  // Black, the person, to move
        std::string list;
        for (int i = 0; i < moves; ++i)
            list += (i ? "," : "") + game[i];
        ASSERT_EQ(Post(GamePath(id) + "/position", R"({"moves":[)" + list + "]}").status, 200);
        ASSERT_EQ(Post(GamePath(id) + "/hint", "{}").status, 200);
        const Json state =
            WaitFor(id, [](const Json& s) { return !Member(s, "hint").is_null() && !Thinking(s); });
        const Json& choice = Member(Member(state, "thinking"), "choice");
        ASSERT_TRUE(choice.is_object()) << state.dump();
        EXPECT_EQ(Member(choice, "move"), Member(state, "hint"));
        EXPECT_EQ(Member(choice, "line")[0], Member(state, "hint"));
        const Json& index      = Member(choice, "iteration");
        const Json& iterations = Member(Member(state, "thinking"), "iterations");
        // None for a move no iteration gave (the book's, when none had searched a move by 10 ms).
        if (index.is_number()) {
            const Json& iteration = iterations[index.get<size_t>()];
            EXPECT_EQ(Member(iteration, "line"), Member(choice, "line"));
            EXPECT_EQ(Member(iteration, "cut"), Member(choice, "cut"));
            // The last one that searched a move: any after it was stopped before it searched one.
            for (size_t later = index.get<size_t>() + 1; later < iterations.size(); ++later)
                EXPECT_TRUE(Member(iterations[later], "score").is_null()) << iterations.dump();
        }
        cut += Member(choice, "cut") == true;
    }
    RecordProperty("cut", cut);
}

// Self-play starts only in a game that goes on, stops at its end, and the record names each side
// as it was played: the loaded record's players, the person, Pentad.
TEST_F(WebServerTest, SelfPlayGoesOnlyInAGameThatGoesOnAndEndsWithIt) {
    const std::string id = NewGame(R"({"size":15,"human":"black","moveMs":20})");
    ASSERT_EQ(Post(GamePath(id) + "/position",
                  R"({"moves":[[0,0],[0,1],[1,0],[1,1],[2,0],[2,1],[3,0],[3,1],[4,0]]})")
                  .status,
        200);
    Reply refused = Post(GamePath(id) + "/autoplay", R"({"on":true})");
    EXPECT_EQ(refused.status, 409);
    EXPECT_NE(refused.body.find("over"), std::string::npos) << refused.body;

    // Black, far ahead, to move: the person plays, Pentad answers, then plays both sides.
    ASSERT_EQ(Post(GamePath(id) + "/position",
                  R"({"moves":[[7,7],[0,0],[8,7],[0,2],[7,8],[0,4]],"names":["Ann","Bob"]})")
                  .status,
        200);
    ASSERT_EQ(Post(GamePath(id) + "/move", R"({"x":9,"y":7})").status, 200);
    WaitFor(id, [](const Json& s) { return Member(s, "moves").size() == 8 && !Thinking(s); });
    ASSERT_EQ(Post(GamePath(id) + "/autoplay", R"({"on":true})").status, 200);
    const Json over = WaitFor(
        id, [](const Json& s) { return !Member(s, "result").is_null(); }, 120);
    EXPECT_EQ(Member(over, "autoplay"), false);
    EXPECT_FALSE(Thinking(Get(GamePath(id)).json));
    EXPECT_EQ(
        Member(over, "players"), Json::array({"Ann and Person and Pentad", "Bob and Pentad"}));
    EXPECT_EQ(Post(GamePath(id) + "/autoplay", R"({"on":true})").status, 409);
}

// A review searches every position of the line after its first move at the time asked, fills the
// graph's scores and names the turning points; the position shown may change meanwhile, Pentad
// plays no move until it ends, and a request stops it.
TEST_F(WebServerTest, AWholeGameIsAnalysedPositionByPosition) {
    const std::string id     = NewGame(R"({"size":15,"human":"black","moveMs":100})");
    const std::string review = GamePath(id) + "/review";
    EXPECT_EQ(Post(review, R"({"on":true,"ms":100})").status, 409);  // no moves yet
    // Pentad plays Black from now on.
    ASSERT_EQ(
        Post(GamePath(id) + "/new", R"({"size":15,"human":"white","moveMs":100})").status, 200);
    ASSERT_EQ(Post(GamePath(id) + "/position",
                  R"({"moves":[[7,7],[8,8],[7,8],[8,7],[6,6],[9,9],[6,9],[9,6],[5,5],[10,10]]})")
                  .status,
        200);
    EXPECT_EQ(Post(review, R"({"on":true})").status, 400);  // the time is missing
    Reply reply = Post(review, R"({"on":true,"ms":100})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(Member(Member(reply.json, "review"), "total"), 10);
    EXPECT_EQ(Post(GamePath(id) + "/goto", R"({"ply":3})").status, 200);
    const Json done = WaitFor(
        id,
        [](const Json& s) {
            const Json& r = Member(s, "review");
            return Member(r, "running") == false && Member(r, "done") == Member(r, "total");
        },
        120);
    EXPECT_EQ(Member(Member(done, "review"), "done"), 10) << done.dump();
    EXPECT_EQ(Member(Member(done, "line"), "cursor"), 3);
    const Json& scores = Member(Member(done, "line"), "scores");
    // The book knows the first moves of a game: it, not a search, gives their move.
    for (size_t ply = 3; ply <= 10; ++ply)
        EXPECT_TRUE(scores[ply].is_object()) << "position " << ply << ": " << scores.dump();
    for (const Json& turn : Member(done, "turningPoints")) {
        const int move = Member(turn, "move").get<int>();
        EXPECT_TRUE(move >= 1 && move <= 10) << turn.dump();
        EXPECT_EQ(Member(turn, "mover"), move % 2 ? "black" : "white");
    }
    // Black, Pentad's side, is to move at the line's end: shown again once the review is over, the
    // position gets Pentad's move.
    ASSERT_EQ(Post(GamePath(id) + "/goto", R"({"ply":10})").status, 200);
    WaitFor(
        id, [](const Json& s) { return Member(Member(s, "line"), "moves").size() == 11; }, 60);

    // A slow review, stopped by a request.
    ASSERT_EQ(Post(GamePath(id) + "/goto", R"({"ply":11})").status, 200);
    ASSERT_EQ(Post(review, R"({"on":true,"ms":60000})").status, 200);
    WaitFor(
        id, [](const Json& s) { return Iterations(s) >= 1; }, 60);
    EXPECT_EQ(Member(Member(Get(GamePath(id)).json, "review"), "running"), true);
    reply = Post(review, R"({"on":false})");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(Member(Member(reply.json, "review"), "running"), false);
    EXPECT_LT(Member(Member(reply.json, "review"), "done"), 11);
}

}  // namespace
}  // namespace pentad
