// pentad-web: a board in the browser to play Pentad, watch it think and study games.
//
//   pentad-web [--port N] [--open] [--listen ADDRESS] [--max-games N] [--threads N]
//              [--pattern | --classic]
//
// Serves one page on 127.0.0.1 (port 8080 unless --port says otherwise; 0 takes any free port)
// and prints its address; --open starts the system's browser on it. --listen serves on another
// address, which anyone who reaches it can use. The engine runs in this process: each game has its
// own engine, searching on a thread of its own (on --threads threads, 1 unless told, at most the
// threads this machine runs at once), and at most --max-games games (8) are kept. Its moves,
// hints and analyses come from the budgeted search, or with --pattern from the pattern search.

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "web/web_options.h"
#include "web/web_server.h"

#if !defined(_WIN32)
    #include <spawn.h>
    #include <sys/wait.h>

extern char** environ;
#endif

namespace {

// Starts the browser with a fixed argument list: the address goes to it as one argument and never
// through a shell.
void OpenBrowser(const std::string& url) {
#if defined(__APPLE__)
    const char* program = "open";
#elif !defined(_WIN32)
    const char* program = "xdg-open";
#endif
#if !defined(_WIN32)
    std::string first = program, second = url;
    char*       argv[] = {first.data(), second.data(), nullptr};
    pid_t       pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        std::fprintf(
            stderr, "pentad-web: could not start %s; open %s yourself\n", program, url.c_str());
    else
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // the opener exits at once
#else
    std::fprintf(stderr, "pentad-web: open %s in your browser\n", url.c_str());
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (pentad::AnswerHelpOrVersion(argc, argv, pentad::WEB_HELP))
        return 0;
    std::string                             error;
    const std::optional<pentad::WebOptions> options = pentad::ParseWebOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "pentad-web: %s\n", error.c_str());
        return pentad::UsageError(pentad::WEB_HELP);
    }
    // More threads than the machine runs at once would only take turns.
    const int threads = std::min(options->threads, int(pentad::HardwareThreads()));
    if (threads < options->threads)
        std::fprintf(stderr,
            "pentad-web: --threads %d capped at %d (the threads this machine runs at once)\n",
            options->threads, threads);
    pentad::WebServer server({options->maxGames, !options->listen, threads, options->pattern});
    const int         port = server.Bind(options->host, options->port);
    if (port < 0) {
        std::fprintf(stderr, "pentad-web: cannot listen on %s port %d\n", options->host.c_str(),
            options->port);
        return 1;
    }
    if (options->listen)
        std::fprintf(stderr,
            "pentad-web: warning: listening on %s: anyone who reaches this address can play and "
            "use this machine's time (no password, no encryption)\n",
            options->host.c_str());
    const std::string url = pentad::PageUrl(options->host, port);
    std::printf("Pentad's board: %s\n", url.c_str());
    std::fflush(stdout);
    if (options->open)
        OpenBrowser(url);
    return server.Run() ? 0 : 1;
}
