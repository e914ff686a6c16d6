// The command line of pentad-web.

#include "web/web_options.h"

#include <cstring>

#include "driver/text_fields.h"

namespace pentad {
namespace {

// The --max-games and --threads bounds below are MAX_WEB_GAMES and MAX_SEARCH_THREADS.
static_assert(MAX_WEB_GAMES == 64 && MAX_SEARCH_THREADS == 64);

// Help text only; ParseWebOptions never reads it. The static_assert above catches a change of the
// two maxima, but the defaults named here (8080, 8, 1, the budgeted search) repeat those of
// WebOptions and must be changed in both places.
constexpr HelpLine OPTIONS[] = {
    {"--port N", "serve on port N (8080; 0 takes any free port)"},
    {"--open", "start the system's browser on the page"},
    {"--listen ADDRESS", "serve on ADDRESS instead of 127.0.0.1, for anyone who reaches it"},
    {"--max-games N", "keep at most N games (1 to 64; 8)"},
    {"--threads N", "search each game on N threads (1 to 64, at most the machine's; 1)"},
    {"--pattern", "choose and study moves with the pattern search"},
    {"--classic", "choose and study moves with the budgeted search (the default)"},
};

}  // namespace

const ProgramHelp WEB_HELP = {"pentad-web", "[OPTION]...",
    "Serves a board in the browser to play Pentad, watch it think and study games; prints its "
    "address.",
    OPTIONS};

// Reads the arguments from left to right into a WebOptions that starts with its defaults, so a
// later option overrides an earlier one: "--pattern --classic" ends with pattern false. The first
// bad argument stops the reading, and the half-filled options are dropped.
std::optional<WebOptions> ParseWebOptions(int argc, const char* const* argv, std::string& error) {
    WebOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg      = argv[i];
        // A value option in last place has no value, fails its own branch and reaches the final
        // else: "--port" alone is reported as an unknown argument.
        const bool             hasValue = i + 1 < argc;
        if (arg == "--open") {
            options.open = true;
        } else if (arg == "--pattern" || arg == "--classic") {
            options.pattern = arg == "--pattern";
        } else if (arg == "--port" && hasValue) {
            // The ++i takes the value along with its option; without it the loop would read "9000"
            // as an argument of its own.
            const std::optional<int64_t> port = ParseSigned(argv[++i]);
            if (!port || *port < 0 || *port > 65535) {
                error = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = int(*port);
        } else if (arg == "--max-games" && hasValue) {
            const std::optional<int64_t> games = ParseSigned(argv[++i]);
            if (!games || *games < 1 || *games > MAX_WEB_GAMES) {
                error = "--max-games takes a number from 1 to " + std::to_string(MAX_WEB_GAMES);
                return std::nullopt;
            }
            options.maxGames = int(*games);
        } else if (arg == "--threads" && hasValue) {
            const std::optional<int64_t> threads = ParseSigned(argv[++i]);
            if (!threads || *threads < 1 || *threads > MAX_SEARCH_THREADS) {
                error = "--threads takes a number from 1 to " + std::to_string(MAX_SEARCH_THREADS);
                return std::nullopt;
            }
            options.threads = int(*threads);
        } else if (arg == "--listen" && hasValue) {
            options.host   = argv[++i];
            options.listen = true;
            // Only the length is checked here, not the form of the address.
            if (options.host.empty() || options.host.size() > 64) {
                error = "--listen takes an address";
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + std::string(arg.substr(0, 64));
            return std::nullopt;
        }
    }
    return options;
}

std::string PageUrl(const std::string& host, int port) {
    std::string shown = host;
    if (host == "0.0.0.0" || host == "::")
        shown = host == "::" ? "[::1]" : "127.0.0.1";
    else if (host.find(':') != std::string::npos)
        shown = "[" + host + "]";  // an IPv6 address
    return "http://" + shown + ":" + std::to_string(port) + "/";
}

}  // namespace pentad
