// pentad-selfplay: games of the pattern search against itself at a fixed node count a move,
// written with every position, the search's score and move, and the game's result to a data
// file for pentad-fit.
//
//   pentad-selfplay --out FILE [--games N] [--nodes N] [--concurrency N] [--seed N]
//                   [--openings FILE] [--board-size N] [--random-plies N] [--hand-set-weights]
//
// Game i of a run depends on the seed and i alone, so runs with other seeds add new games, and
// their files joined end to end (cat) are one data file. On a terminal it shows its progress; an
// interrupt (Ctrl-C) ends it after the games under way are dropped, the file holding every game
// it finished.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/program_help.h"
#include "platform/platform.h"
#include "selfplay/game_file.h"
#include "selfplay/self_play.h"

namespace {

using namespace pentad;
using namespace pentad::selfplay;

// Turns the command line into a Run, writes the file header, then starts worker threads that claim
// game indexes from a shared counter, play them and append the encoded games under a mutex.
// Meanwhile the main thread polls the counters to show progress, until the games are done, a
// worker fails or an interrupt arrives. It joins the workers before it reads the final totals. The
// exit status is 2 for a file or table failure and 130 after an interrupt.
constexpr HelpLine OPTIONS[] = {
    {"--out FILE", "write the games to FILE (replaced)"},
    {"--games N", "play N games (1 to 100000000; 1000)"},
    {"--nodes N", "start no iteration past N nodes a move (100 to 10000000; 3000)"},
    {"--concurrency N", "play N games at once, a thread each (1 to 256; the machine's threads)"},
    {"--seed N", "the run's seed: game i depends on it and i alone (1)"},
    {"--openings FILE", "start from the openings of FILE (x,y stones, Black first, a line each) "
                        "under random symmetries, instead of random stones near the centre"},
    {"--board-size N", "play on an N x N board (15 to 20; 20)"},
    {"--random-plies N", "vary the first N searched plies among near-best moves (0 to 20; 4)"},
    {"--hand-set-weights", "value positions with the hand-set tables instead of the built-in ones"},
};

constexpr ProgramHelp HELP = {"pentad-selfplay", "--out FILE [OPTION]...",
    "Games of the pattern search against itself, written as data for fitting its evaluation.",
    OPTIONS};

// Game-playing threads rarely need a deep table: a few thousand nodes a move.
constexpr int32_t TABLE_INDEX_BITS = 16;

// Accepts a decimal number only when it fills the whole text and lies within low to high, both
// included: "12x" and an empty text fail. `value` is overwritten even on failure.
bool ParseNumber(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value     = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Shared by all workers. The settings, weights, game count and file are set before the threads
// start and only read afterwards; the atomics carry what changes, and `writing` guards the file.
struct Run {
    SelfPlaySettings      settings;
    const EvalWeights*    weights = nullptr;
    uint64_t              games   = 1000;
    std::FILE*            out     = nullptr;
    // The next index to claim, not a count of games played: each worker that runs out of games
    // still adds one, so it can end above `games`.
    std::atomic<uint64_t> nextGame{0};
    std::atomic<uint64_t> gamesDone{0};
    std::atomic<uint64_t> positions{0};
    std::atomic<bool>     failed{false};
    std::mutex            writing;
};

// The body of one worker. It owns its table and search, so games played at once share no search
// state, and it reuses both from game to game.
void PlayGames(Run& run) {
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create(TABLE_INDEX_BITS));
    if (!table) {
        run.failed = true;
        return;
    }
    PatternSearch search{1};
    GameRecord    game;
    // fetch_add hands each index to one worker only. Games reach the file in the order they
    // finish, which need not be index order.
    for (uint64_t i; (i = run.nextGame.fetch_add(1)) < run.games && !run.failed;) {
        // An interrupted game returns here before anything is encoded, so no part of it reaches
        // the file.
        if (!PlayGame(run.settings, i, search, *table, *run.weights, &InterruptRequested, game))
            return;
        // Encoding happens before the lock is taken, so other workers wait only for the write
        // itself.
        const std::string bytes = EncodeGame(game);
        std::lock_guard   lock(run.writing);
        // Flushing after each game hands it over to the system whole instead of leaving part of it
        // in the stream's buffer.
        if (std::fwrite(bytes.data(), 1, bytes.size(), run.out) != bytes.size()
            || std::fflush(run.out) != 0) {
            run.failed = true;
            return;
        }
        run.positions += game.plies.size();
        ++run.gamesDone;
    }
}

// Redraws one terminal line in place; `last` ends it with a newline so that later output starts
// below.
void ShowProgress(const Run& run, double seconds, bool last) {
    const uint64_t done = run.gamesDone, positions = run.positions;
    const double   rate = seconds > 0 ? double(positions) / seconds : 0;
    std::fprintf(stderr, "\rgames %" PRIu64 " of %" PRIu64 ", positions %" PRIu64 ", %.0f a second",
        done, run.games, positions, rate);
    // The estimate needs a finished game to divide by and is dropped once none remain. With 250 of
    // 1000 games done in 60 seconds, 60 / 250 * 750 gives 180 seconds, shown as 0:03:00.
    if (done > 0 && done < run.games) {
        const long left = long(seconds / double(done) * double(run.games - done) + 0.5);
        std::fprintf(
            stderr, ", about %ld:%02ld:%02ld left", left / 3600, left / 60 % 60, left % 60);
    }
    // The escape sequence erases the rest of the line, which matters when the new text is shorter
    // than the one it replaces.
    std::fprintf(stderr, "\033[K%s", last ? "\n" : "");
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    if (AnswerHelpOrVersion(argc, argv, HELP))
        return 0;
    Run         run;
    const char* outPath      = nullptr;
    const char* openingsPath = nullptr;
    bool        handSet      = false;
    long long   concurrency  = HardwareThreads();
    for (int i = 1; i < argc; ++i) {
        long long   value = 0;
        const char* arg   = argv[i];
        const bool  more  = i + 1 < argc;
        // An option whose value is absent or out of range matches no branch and ends in the usage
        // error. A failed ParseNumber has already moved `i` on, which does no harm because the
        // program then stops.
        if (std::strcmp(arg, "--out") == 0 && more) {
            outPath = argv[++i];
        } else if (std::strcmp(arg, "--openings") == 0 && more) {
            openingsPath = argv[++i];
        } else if (std::strcmp(arg, "--games") == 0 && more
                   && ParseNumber(argv[++i], 1, 100'000'000, value)) {
            run.games = uint64_t(value);
        } else if (std::strcmp(arg, "--nodes") == 0 && more
                   && ParseNumber(argv[++i], 100, 10'000'000, value)) {
            run.settings.nodes = uint64_t(value);
        } else if (std::strcmp(arg, "--concurrency") == 0 && more
                   && ParseNumber(argv[++i], 1, 256, value)) {
            concurrency = value;
        } else if (std::strcmp(arg, "--seed") == 0 && more
                   && ParseNumber(argv[++i], 0, INT64_MAX, value)) {
            run.settings.seed = uint64_t(value);
        } else if (std::strcmp(arg, "--board-size") == 0 && more
                   && ParseNumber(argv[++i], MIN_BOARD_SIZE, BOARD_SIZE, value)) {
            run.settings.boardSize = int(value);
        } else if (std::strcmp(arg, "--random-plies") == 0 && more
                   && ParseNumber(argv[++i], 0, 20, value)) {
            run.settings.randomPlies = int(value);
        } else if (std::strcmp(arg, "--hand-set-weights") == 0) {
            handSet = true;
        } else {
            return UsageError(HELP);
        }
    }
    if (!outPath)
        return UsageError(HELP);
    std::string error;
    // Read only after the whole command line, so --board-size applies to the openings wherever it
    // stands among the options.
    if (openingsPath
        && !ReadOpenings(openingsPath, run.settings.boardSize, run.settings.openings, error)) {
        std::fprintf(stderr, "pentad-selfplay: %s\n", error.c_str());
        return 2;
    }
    run.weights = handSet ? &HandSetWeights() : &ActiveWeights();
    // The deleter closes the file on every return from main and is not called when opening gave
    // null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(OpenFile(outPath, "wb"), &std::fclose);
    const std::string                               header = EncodeHeader(run.settings.boardSize);
    if (!out || std::fwrite(header.data(), 1, header.size(), out.get()) != header.size()) {
        std::fprintf(stderr, "pentad-selfplay: %s cannot be written\n", outPath);
        return 2;
    }
    run.out = out.get();

    // Installed before the workers start, so an interrupt during the first games is already
    // caught.
    CatchInterrupts();
    const bool               terminal = IsTerminal(stderr);
    const auto               begin    = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    // Never more threads than games: a concurrency of 8 with 3 games starts 3.
    for (long long t = 0; t < std::min<long long>(concurrency, (long long)run.games); ++t)
        threads.emplace_back(PlayGames, std::ref(run));
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    };
    // Polling keeps all drawing on this thread; the end of the run is noticed up to 250
    // milliseconds late.
    while (run.gamesDone < run.games && !run.failed && !InterruptRequested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (terminal)
            ShowProgress(run, seconds(), false);
    }
    // The workers use `run` and the open file, both locals of main, so they must finish before any
    // return below. After the joins the counters no longer change.
    for (auto& t : threads)
        t.join();
    if (terminal)
        ShowProgress(run, seconds(), true);
    if (run.failed) {
        std::fprintf(
            stderr, "pentad-selfplay: %s cannot be written (or no memory for a table)\n", outPath);
        return 2;
    }
    const double    elapsed = seconds();
    const long long used    = std::min<long long>(concurrency, (long long)run.games);
    std::printf("games %" PRIu64 "%s, positions %" PRIu64
                ", %.1f s, %.0f positions a second on %lld thread%s\n",
        uint64_t(run.gamesDone), InterruptRequested() ? " (interrupted)" : "",
        uint64_t(run.positions), elapsed, elapsed > 0 ? double(run.positions) / elapsed : 0.0, used,
        used == 1 ? "" : "s");
    // 130 is the shell convention for a program ended by Ctrl-C: 128 plus signal number 2.
    return InterruptRequested() ? 130 : 0;
}
