// pentad-web's routes, one handler each, over the HTTP server.

#include "web/web_server.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "web/http_server.h"
#include "web/json_body.h"
#include "web/page.h"
#include "web/web_requests.h"

namespace pentad {

namespace {

namespace http    = boost::beast::http;
using SteadyClock = std::chrono::steady_clock;

// Serves twice: Route compares it whole for the creation of a game, and ReadGamePath takes it as
// the prefix of a game's path.
constexpr std::string_view GAMES     = "/api/games";
constexpr size_t           ID_LENGTH = 16;  // lower-case hexadecimal digits

// The tabs of one browser share one stream of a game; a few more allow for other browsers. A page
// refused a stream polls the game instead.
constexpr int STREAMS_PER_GAME = 4;

// How often a quiet stream sends a comment, so that nothing between the page and the server takes
// it for dead (the server notices a closed stream at once).
constexpr std::chrono::milliseconds KEEP_ALIVE{3000};

// General texts for refusals that have no detail of their own, whether they come from Route, from
// the screen or through the failure handler.
const char* Reason(int status) {
    switch (status) {
    case 400:
        return "bad request";
    case 403:
        return "forbidden";
    case 404:
        return "no such page";
    case 405:
        return "method not allowed";
    case 413:
        // The size is written out by hand and must follow WEB_BODY_LIMIT.
        return "the request body is larger than 16 KiB";
    case 415:
        return "the body must be sent as application/json";
    case 503:
        return "the server has as many event streams open as it keeps; poll the game instead";
    default:
        return "the request failed";
    }
}

// Gives every refusal the same shape, {"error": "..."}, so the page can read the reason in one way
// whatever the status. The 11 stands for HTTP/1.1.
HttpResponse Fail(int status, const std::string& error) {
    HttpResponse res{http::status(status), 11};
    res.set(http::field::content_type, "application/json");
    res.body() = JsonText({{"error", error}});
    return res;
}

// `json` is sent as it is and must already be serialised. no-store keeps a browser from answering
// a poll of the game with an old state.
HttpResponse Answer(const std::string& json, int status = 200) {
    HttpResponse res{http::status(status), 11};
    res.set(http::field::cache_control, "no-store");
    res.set(http::field::content_type, "application/json");
    res.body() = json;
    return res;
}

HttpResponse NoGame(std::string_view id) {
    return Fail(404, "no game " + std::string(id) + " (it may have been replaced by a newer one)");
}

// The port must match too: with 8080, "localhost:8080" passes and plain "localhost" does not.
// Browsers leave the default port out of the Host header, hence the bare name on port 80.
bool IsLoopbackHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    for (const std::string_view name : {"127.0.0.1", "localhost", "[::1]"})
        if (host == std::string(name) + suffix || (port == 80 && host == name))
            return true;
    return false;
}

// A game's path: /api/games/ID, or /api/games/ID/ACTION.
struct GamePath {
    std::string_view id;
    std::string_view action;  // empty for the game itself
};

// The parts are views into `path`, so the request's target must outlive them.
// "/api/games/0123456789abcdef/move" gives the id 0123456789abcdef and the action "move"; without
// "/move" the action is empty.
std::optional<GamePath> ReadGamePath(std::string_view path) {
    // The shortest game path has 10 + 1 + 16 = 27 characters. Testing the length first keeps the
    // index in the last condition within the path.
    if (!path.starts_with(GAMES) || path.size() < GAMES.size() + 1 + ID_LENGTH
        || path[GAMES.size()] != '/')
        return std::nullopt;
    path.remove_prefix(GAMES.size() + 1);
    GamePath game{path.substr(0, ID_LENGTH), path.substr(ID_LENGTH)};
    for (const char c : game.id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    if (game.action.empty())
        return game;
    // A character other than a slash here means that the id is longer than ID_LENGTH. A slash with
    // nothing after it is refused too, so an empty action can only mean the game itself.
    if (game.action[0] != '/' || game.action.size() == 1)
        return std::nullopt;
    game.action.remove_prefix(1);
    return game;
}

// The requests that change a game: each reads its body, then asks the game. An error means the
// body was refused; otherwise the outcome is the game's.
struct Change {
    std::string_view name;
    // A plain function pointer, so the entries below must be lambdas without captures; all they
    // need comes in as arguments.
    Outcome (*apply)(GameSession& game, std::string_view body, std::string& error);
};

// Route finds an entry by its name and demands POST for it, so a new change needs only an entry
// here. When the body is refused the entry returns an empty Outcome, which Route does not look at
// because `error` is set; a reader that fails must therefore always set `error`.
constexpr Change CHANGES[] = {
    {"new",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<GameSettings> settings = ReadSettings(body, error);
            // Starts afresh within the same session, so the game keeps its id; POST /api/games
            // creates a session of its own.
            return settings ? game.Restart(*settings) : Outcome{};
        }},
    {"move",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<std::pair<int, int>> cell = ReadCell(body, error);
            return cell ? game.PlayHuman(cell->first, cell->second) : Outcome{};
        }},
    {"takeback",
        [](GameSession& game, std::string_view body, std::string& error) {
            return ReadNothing(body, error) ? game.TakeBack() : Outcome{};
        }},
    {"hint",
        [](GameSession& game, std::string_view body, std::string& error) {
            return ReadNothing(body, error) ? game.Hint() : Outcome{};
        }},
    {"autoplay",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<bool> on = ReadSwitch(body, error);
            return on ? game.SetAutoplay(*on) : Outcome{};
        }},
    {"position",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<LoadedRecord> record = ReadRecord(body, error);
            return record ? game.LoadMoves(*record) : Outcome{};
        }},
    {"goto",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<int> ply = ReadPly(body, error);
            return ply ? game.Goto(*ply) : Outcome{};
        }},
    {"analyse",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<bool> on = ReadSwitch(body, error);
            return on ? game.SetAnalysis(*on) : Outcome{};
        }},
    {"review",
        [](GameSession& game, std::string_view body, std::string& error) {
            const std::optional<std::pair<bool, int32_t>> review = ReadReview(body, error);
            return review ? game.SetReview(review->first, review->second) : Outcome{};
        }},
};

// GET /
HttpAnswer Page() {
    HttpResponse res{http::status::ok, 11};
    res.set(http::field::cache_control, "no-store");
    // Everything the page needs is inside it; it talks only to this server.
    res.set("Content-Security-Policy",
        "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
        "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'");
    res.set(http::field::content_type, "text/html; charset=utf-8");
    // An HttpResponse owns its body, so the page's text is copied into it.
    res.body() = std::string(WebPage());
    return {std::move(res), {}};
}

// POST /api/games
HttpAnswer NewGame(GameTable& games, std::string_view body) {
    std::string                       error;
    const std::optional<GameSettings> settings = ReadSettings(body, error);
    if (!settings)
        return {Fail(400, error), {}};
    const std::shared_ptr<GameSession> game = games.Create(*settings, error);
    // The settings were good, but the table gave no game. That is 503 with the table's reason, not
    // the 400 of a bad body.
    if (!game)
        return {Fail(503, error), {}};
    return {Answer(game->Snapshot(), 201), {}};
}

// GET /api/games/ID/events: the game's state as an event whenever it changes, the first at once.
HttpAnswer Events(const std::shared_ptr<GameSession>& game) {
    // This limit is for one game and answers 429. The limit on the streams of the whole server is
    // the HttpServer's; with 8 games it is 24, so it can be reached before each game has its four.
    if (game->Streams() >= STREAMS_PER_GAME)
        return {
            Fail(429, "the game has " + std::to_string(STREAMS_PER_GAME) + " streams open already"),
            {}};

    // Counted while the stream is open, however it ends.
    struct Stream {
        explicit Stream(std::shared_ptr<GameSession> streamed) : game(std::move(streamed)) {
            game->AddStream(1);
        }

        // Tying the count to the object's life covers each way a stream can end, including an
        // answer that is dropped before it sends anything.
        ~Stream() { game->AddStream(-1); }

        std::shared_ptr<GameSession> game;
        uint64_t                     seen     = 0;
        SteadyClock::time_point      lastSent = SteadyClock::now();
    };

    // Shared so that copies of the callable below use one Stream: the game is counted once and
    // `lastSent` stays common to them. The Stream also holds the game, which therefore outlives
    // its removal from the table until the stream is gone.
    auto         stream = std::make_shared<Stream>(game);
    HttpResponse res{http::status::ok, 11};
    res.set(http::field::cache_control, "no-store");
    res.set(http::field::content_type, "text/event-stream");
    // The callable is asked again and again for the next piece: a text is sent, an empty text
    // means nothing to send yet, and nullopt ends the stream.
    return {std::move(res), [stream]() -> std::optional<std::string> {
                std::string                   json;
                const SteadyClock::time_point now = SteadyClock::now();
                switch (stream->game->WaitForChange(stream->seen, {}, json)) {
                case StreamStatus::CHANGED:
                    stream->lastSent = now;
                    // The blank line ends the event. The JSON must stay on one line, because in an
                    // event stream each further line would need a "data:" of its own.
                    return "event: state\ndata: " + json + "\n\n";
                case StreamStatus::TIMEOUT:
                    // Any event restarts the clock. After a send at 0 ms, a call at 2900 ms gives
                    // nothing and one at 3100 ms sends the comment.
                    if (now - stream->lastSent < KEEP_ALIVE)
                        return "";
                    stream->lastSent = now;
                    // A line that starts with a colon is a comment in an event stream; the browser
                    // drops it without telling the page.
                    return ": still here\n\n";
                case StreamStatus::CLOSED:
                    break;
                }
                return std::nullopt;
            }};
}

// Decides from the outside in: path, action, method, then the game. An unknown path is therefore
// 404 whatever the method, and a wrong method is 405 even when the game does not exist. The host
// and content type have been screened by then.
HttpAnswer Route(GameTable& games, const HttpRequest& req) {
    const std::string_view target = req.target();
    // Without a '?' find returns npos, and substr then keeps the whole target.
    const std::string_view path   = target.substr(0, target.find('?'));
    const http::verb       method = req.method();
    const HttpAnswer       notAllowed{Fail(405, Reason(405)), {}};
    if (path == "/")
        return method == http::verb::get ? Page() : notAllowed;
    if (path == GAMES)
        return method == http::verb::post ? NewGame(games, req.body()) : notAllowed;
    const std::optional<GamePath> route = ReadGamePath(path);
    if (!route)
        return {Fail(404, Reason(404)), {}};
    const std::string id(route->id);

    // DELETE counts only for the game itself. With an action it goes on to the method check below
    // and gets 405.
    if (route->action.empty() && method == http::verb::delete_) {
        if (!games.Remove(id))
            return {Fail(404, "no game " + id), {}};
        return {Answer("{}"), {}};
    }
    const bool    events = route->action == "events";
    const Change* change = nullptr;
    for (const Change& c : CHANGES)
        if (c.name == route->action)
            change = &c;
    // Past this line three cases are left: no action (the game's state), "events", or an entry of
    // CHANGES.
    if (!route->action.empty() && !events && !change)
        return {Fail(404, Reason(404)), {}};
    if (method != (change ? http::verb::post : http::verb::get))
        return notAllowed;
    // The shared pointer keeps the game alive to the end of this request, even if the table drops
    // it meanwhile.
    const std::shared_ptr<GameSession> game = games.Find(id);
    if (!game)
        return {NoGame(id), {}};
    if (events)
        return Events(game);
    if (!change)
        return {Answer(game->Snapshot()), {}};
    std::string   error;
    const Outcome outcome = change->apply(*game, req.body(), error);
    // Must be tested before the outcome, which is only an empty placeholder when the body was
    // refused.
    if (!error.empty())
        return {Fail(400, error), {}};
    if (outcome.status != 200)
        return {Fail(outcome.status, outcome.error), {}};
    // Taken after the change, so the page gets the new state in the same answer.
    return {Answer(game->Snapshot()), {}};
}

}  // namespace

// The handlers capture `this` and use `options`, `port` and `games` at the time of a request, so
// the object must stay where it is; its copying is deleted.
WebServer::WebServer(const WebServerOptions& serverOptions) :
    options(serverOptions),
    games(serverOptions.maxGames, {serverOptions.pattern, serverOptions.threads}) {
    HttpHandlers handlers;
    // Checks every request makes before its route: the host, and JSON for what changes a game.
    handlers.screen = [this](const HttpRequest& req) -> std::optional<HttpResponse> {
        // `port` is read when a request comes in, not when the handler is made: here it is still
        // -1, and Bind sets it later.
        if (options.loopbackHostsOnly && !IsLoopbackHost(req[http::field::host], port))
            return Fail(403, "the Host header must name this machine's loopback address");
        // Only the start is compared, so "application/json; charset=utf-8" passes. It applies to
        // every POST, also to those that may have an empty body, such as "takeback". An HTML form
        // cannot send this type.
        if (req.method() == http::verb::post
            && !req[http::field::content_type].starts_with("application/json"))
            return Fail(415, Reason(415));
        return std::nullopt;
    };
    handlers.handle  = [this](const HttpRequest& req) { return Route(games, req); };
    handlers.failure = [](int status) { return Fail(status, Reason(status)); };
    // A page keeps a request or two open besides its stream; the rest allows for more tabs and
    // other browsers. Streams have their own limit: at it, the page and the requests are still
    // answered.
    const int connections = options.maxGames * 2 + 16;
    // Always 8 fewer than the connections, which leaves room for plain requests when every stream
    // is taken: 8 games give 32 connections and 24 streams.
    const int streams     = options.maxGames * 2 + 8;
    server                = std::make_unique<HttpServer>(
        std::move(handlers), HttpLimits{WEB_BODY_LIMIT, connections, streams});
}

// Stops before the members are destroyed, because a Run on another thread still uses the games and
// the server.
WebServer::~WebServer() { Stop(); }

// Must come before Run, which serves nothing while `port` is -1. The port kept is the one really
// bound, not the 0 that may have been asked for, since the Host check compares with it.
int WebServer::Bind(const std::string& host, int requestedPort) {
    port = server->Bind(host, requestedPort);
    return port;
}

bool WebServer::Run() {
    // Set before anything else, so that Stop waits from here on. `finished` follows on both ways
    // out, also when no port was bound; otherwise Stop would wait for ever.
    entered           = true;
    const bool served = port > 0 && server->Run();
    finished          = true;
    return served;
}

// The games are closed first, so that open streams see CLOSED and end, and then the server is
// stopped. The wait keeps the caller from destroying what Run still uses. The thread that is
// inside Run must not call this: it would wait for itself.
void WebServer::Stop() {
    games.CloseAll();
    server->Stop();
    // A Run that has not started sees the stop instead.
    while (entered && !finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace pentad
