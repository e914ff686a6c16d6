#pragma once
// pentad-web's routes: the page, the games' requests and their event streams.

#include <atomic>
#include <memory>
#include <string>

#include "web/game_table.h"

namespace pentad {

class HttpServer;

struct WebServerOptions {
    int maxGames = 8;
    // Requests must name a loopback host (127.0.0.1, localhost or [::1]): a page of another site
    // that gets its name to resolve to this machine reaches no game. Off with --listen.
    bool loopbackHostsOnly = true;
    // Threads each game's search runs on (--threads).
    int threads = 1;
    // The pattern search chooses and studies the moves (--pattern); otherwise the budgeted search.
    bool pattern = false;
};

// The largest request body: a whole game of moves fits many times over.
constexpr size_t WEB_BODY_LIMIT = 16 * 1024;

class WebServer {
public:
    explicit WebServer(const WebServerOptions& options);
    ~WebServer();
    WebServer(const WebServer&)            = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds to the address and port (0: any free port); the port bound, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when it could not.
    bool Run();
    // From any thread: ends the event streams and the serving, and waits until Run has returned.
    void Stop();

private:
    WebServerOptions            options;
    int                         port     = -1;
    std::atomic<bool>           entered  = false;  // Run was called
    std::atomic<bool>           finished = false;  // and has returned
    GameTable                   games;
    std::unique_ptr<HttpServer> server;  // last: its connections use the games
};

}  // namespace pentad
