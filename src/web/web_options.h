#pragma once
// The command line of pentad-web.

#include <optional>
#include <string>

namespace pentad {

struct WebOptions {
    std::string host     = "127.0.0.1";
    int         port     = 8080;  // 0: any free port
    bool        open     = false;
    bool        listen   = false;  // --listen gave the host: no loopback-only checks
    int         maxGames = 8;
};

constexpr int MAX_WEB_GAMES = 64;

// The options, or none (then `error` says why) for a command line it cannot follow.
std::optional<WebOptions> ParseWebOptions(int argc, const char* const* argv, std::string& error);

// The page's address for a browser on this machine: a wildcard host becomes the loopback one.
std::string PageUrl(const std::string& host, int port);

}  // namespace pentad
