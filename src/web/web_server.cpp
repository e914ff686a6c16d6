// The HTTP side of pentad-web.

#include "web/web_server.h"

#include <chrono>
#include <httplib.h>
#include <thread>

#include "web/json_text.h"
#include "web/page.h"
#include "web/web_requests.h"

namespace pentad {

namespace {

constexpr const char* GAME = R"(/api/games/([0-9a-f]{16}))";

// A page holds one stream; a few more allow for reloads whose old stream has not noticed yet.
constexpr int STREAMS_PER_GAME = 4;

// How often a quiet stream sends a comment: a stream whose page has gone ends at the next one.
constexpr std::chrono::milliseconds KEEP_ALIVE{3000};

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
        return "the request body is larger than 16 KiB";
    case 415:
        return "the body must be sent as application/json";
    default:
        return "the request failed";
    }
}

void Fail(httplib::Response& res, int status, const std::string& error) {
    res.status = status;
    res.set_content("{\"error\":" + JsonQuote(error) + "}", "application/json");
}

void Answer(httplib::Response& res, const std::string& json, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json, "application/json");
}

bool IsLoopbackHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
        if (host == name + suffix || (port == 80 && host == name))
            return true;
    return false;
}

}  // namespace

WebServer::WebServer(const WebServerOptions& serverOptions) :
    options(serverOptions), games(serverOptions.maxGames),
    server(std::make_unique<httplib::Server>()) {
    // Every stream holds a thread while it is open; the rest serve the requests.
    const size_t threads   = size_t(options.maxGames) * 2 + 8;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server->set_payload_max_length(WEB_BODY_LIMIT);
    server->set_keep_alive_timeout(2);
    Routes();
}

WebServer::~WebServer() { Stop(); }

int WebServer::Bind(const std::string& host, int requestedPort) {
    port = requestedPort == 0                        ? server->bind_to_any_port(host)
         : server->bind_to_port(host, requestedPort) ? requestedPort
                                                     : -1;
    return port;
}

bool WebServer::Run() {
    entered           = true;
    const bool served = port > 0 && !stopRequested && server->listen_after_bind();
    finished          = true;
    return served;
}

void WebServer::Stop() {
    stopRequested = true;
    games.CloseAll();
    // The library's stop does nothing before the serving thread has started to listen, so it is
    // repeated until that thread is done; a Run that has not started sees the request instead.
    while (entered && !finished) {
        server->stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WebServer::Routes() {
    httplib::Server& s = *server;

    // Checks every request makes before its route: the host, and JSON for what changes a game.
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (options.loopbackHostsOnly && !IsLoopbackHost(req.get_header_value("Host"), port)) {
            Fail(res, 403, "the Host header must name this machine's loopback address");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "POST"
            && req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
            Fail(res, 415, Reason(415));
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Failures the library answers itself (no route, a body too large) get their reason too.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty())
            Fail(res, res.status, Reason(res.status));
    });

    s.Get("/", [](const httplib::Request&, httplib::Response& res) {
        const std::string_view page = WebPage();
        res.set_header("Cache-Control", "no-store");
        // Everything the page needs is inside it; it talks only to this server.
        res.set_header("Content-Security-Policy",
            "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
            "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'");
        res.set_content(std::string(page), "text/html; charset=utf-8");
    });

    s.Post("/api/games", [this](const httplib::Request& req, httplib::Response& res) {
        std::string                       error;
        const std::optional<GameSettings> settings = ReadSettings(req.body, error);
        if (!settings)
            return Fail(res, 400, error);
        const std::shared_ptr<GameSession> game = games.Create(*settings, error);
        if (!game)
            return Fail(res, 503, error);
        Answer(res, game->Snapshot(), 201);
    });

    s.Get(GAME, [this](const httplib::Request& req, httplib::Response& res) {
        const std::shared_ptr<GameSession> game = games.Find(req.matches[1]);
        if (!game)
            return Fail(res, 404,
                "no game " + std::string(req.matches[1])
                    + " (it may have been replaced by a newer one)");
        Answer(res, game->Snapshot());
    });

    s.Delete(GAME, [this](const httplib::Request& req, httplib::Response& res) {
        if (!games.Remove(req.matches[1]))
            return Fail(res, 404, "no game " + std::string(req.matches[1]));
        Answer(res, "{}");
    });

    s.Get(
        std::string(GAME) + "/events", [this](const httplib::Request& req, httplib::Response& res) {
            const std::shared_ptr<GameSession> game = games.Find(req.matches[1]);
            if (!game)
                return Fail(res, 404,
                    "no game " + std::string(req.matches[1])
                        + " (it may have been replaced by a newer one)");
            if (game->Streams() >= STREAMS_PER_GAME)
                return Fail(res, 429,
                    "the game has " + std::to_string(STREAMS_PER_GAME) + " streams open already");
            game->AddStream(1);
            auto seen = std::make_shared<uint64_t>(0);
            res.set_header("Cache-Control", "no-store");
            res.set_chunked_content_provider(
                "text/event-stream",
                [game, seen](size_t, httplib::DataSink& sink) {
                    std::string json;
                    switch (game->WaitForChange(*seen, KEEP_ALIVE, json)) {
                    case StreamStatus::CHANGED: {
                        const std::string event = "event: state\ndata: " + json + "\n\n";
                        return sink.write(event.data(), event.size());
                    }
                    case StreamStatus::TIMEOUT: {
                        constexpr std::string_view comment = ": still here\n\n";
                        return sink.write(comment.data(), comment.size());
                    }
                    case StreamStatus::CLOSED:
                        break;
                    }
                    sink.done();
                    return true;
                },
                [game](bool) { game->AddStream(-1); });
        });

    // The requests that change a game: each reads its body, then asks the game.
    auto change = [this](const char* action, auto apply) {
        server->Post(std::string(GAME) + "/" + action,
            [this, apply](const httplib::Request& req, httplib::Response& res) {
                const std::shared_ptr<GameSession> game = games.Find(req.matches[1]);
                if (!game)
                    return Fail(res, 404,
                        "no game " + std::string(req.matches[1])
                            + " (it may have been replaced by a newer one)");
                std::string   error;
                const Outcome outcome = apply(*game, req.body, error);
                if (!error.empty())
                    return Fail(res, 400, error);
                if (outcome.status != 200)
                    return Fail(res, outcome.status, outcome.error);
                Answer(res, game->Snapshot());
            });
    };
    change("new", [](GameSession& game, const std::string& body, std::string& error) {
        const std::optional<GameSettings> settings = ReadSettings(body, error);
        return settings ? game.Restart(*settings) : Outcome{};
    });
    change("move", [](GameSession& game, const std::string& body, std::string& error) {
        const std::optional<std::pair<int, int>> cell = ReadCell(body, error);
        return cell ? game.PlayHuman(cell->first, cell->second) : Outcome{};
    });
    change("takeback", [](GameSession& game, const std::string& body, std::string& error) {
        return ReadNothing(body, error) ? game.TakeBack() : Outcome{};
    });
    change("hint", [](GameSession& game, const std::string& body, std::string& error) {
        return ReadNothing(body, error) ? game.Hint() : Outcome{};
    });
    change("autoplay", [](GameSession& game, const std::string& body, std::string& error) {
        const std::optional<bool> on = ReadSwitch(body, error);
        return on ? game.SetAutoplay(*on) : Outcome{};
    });
    change("position", [](GameSession& game, const std::string& body, std::string& error) {
        const std::optional<std::vector<std::pair<int, int>>> moves = ReadMoves(body, error);
        return moves ? game.LoadMoves(*moves) : Outcome{};
    });
}

}  // namespace pentad
