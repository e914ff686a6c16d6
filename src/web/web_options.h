#pragma once
// The command line of pentad-web.

#include <optional>
#include <string>

#include "driver/program_help.h"
#include "search/search_threads.h"

namespace pentad {

struct WebOptions {
    std::string host     = "127.0.0.1";
    int         port     = 8080;  // 0: any free port
    bool        open     = false;
    bool        listen   = false;  // --listen gave the host: no loopback-only checks
    int         maxGames = 8;
    int         threads  = 1;      // of each game's search
    bool        pattern  = false;  // the pattern search instead of the budgeted search
};

constexpr int MAX_WEB_GAMES = 64;

// Its usage and options, for --help and for a command line it cannot follow.
extern const ProgramHelp WEB_HELP;

// The options, or none (then `error` says why) for a command line it cannot follow.
std::optional<WebOptions> ParseWebOptions(int argc, const char* const* argv, std::string& error);

// The page's address for a browser on this machine: a wildcard host becomes the loopback one.
std::string PageUrl(const std::string& host, int port);

}  // namespace pentad
