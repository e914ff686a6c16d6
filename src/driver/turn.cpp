// The turn driver: one run from the exchange files to the written move.

#include "driver/turn.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "board/random.h"
#include "book/book.h"
#include "driver/engine_setup.h"
#include "driver/exchange_files.h"
#include "driver/opening_rules.h"
#include "search/iterative_deepening.h"

namespace pentad {

namespace {

void OneSecondPause() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

int Fail(const TurnOptions& options, const char* format, const char* name) {
    std::printf(format, name);
    std::fflush(stdout);
    SignalFailure(options);
    return EXIT_FAILURE_CODE;
}

bool HasEmptyCell(const Engine& e) {
    for (int cell = 0; cell < CELL_NB; ++cell)
        if (e.Board[cell] == EMPTY)
            return true;
    return false;
}

void ReleaseResources(Engine& e) { ReleaseBook(e); }

// Steps 10 and 11 of a turn: the move, written into the tah.dat that was read. Returns the exit
// status; the caller releases the resources on every path.
int PlayMove(Engine& e, const TurnOptions& options, const std::filesystem::path& answerPath) {
    // 10. The move.
    int move = -1;
    if (e.MoveNumber == 1) {
        const int column = NextRandom(e) % 6 + 7;  // the first draw gives the column
        const int row    = NextRandom(e) % 6 + 7;
        move             = CellOf(column, row);
    } else {
        if (!HasEmptyCell(e))
            return Fail(options, "error: board in  %s  is full!\n", "plocha.dat");
        if (!e.Table)
            return Fail(options, "error: %s  not available!\n", "transposition table");
        ApplyOpeningRules(e);
        IterativeDeepening(e);
        // Entry 1 is the move even when the line's length is 0 (a root move that ended its
        // node at once); the search always answers an empty cell, checked here all the same.
        if (e.BestLine[1] >= 0 && e.BestLine[1] < CELL_NB && e.Board[e.BestLine[1]] == EMPTY)
            move = e.BestLine[1];
        if (move < 0)
            return Fail(options, "error: no move found for  %s !\n", "plocha.dat");
    }

    // 11. The answer goes into the tah.dat that was read.
    if (!WriteAnswer(answerPath, move))
        return Fail(options, "error: file  %s  not writable!\n", "tah.dat");
    return EXIT_MOVE_WRITTEN;
}

}  // namespace

void SignalFailure(const TurnOptions& options) {
    std::fputc('\a', stderr);  // stands in for the 400 Hz tone
    std::fflush(stderr);
    (options.pause ? options.pause : OneSecondPause)();
}

int RunTurn(Engine& e, const TurnOptions& options) {
    // 1. Nothing draws from the generator before the seed.
    SetRandomSeed(e, options.seed ? *options.seed : uint32_t(std::time(nullptr)));

    // 2.-5. Exchange files and colour normalisation.
    const ExchangeInput input = ReadExchangeFiles(e, options.directory);
    if (input.status == ExchangeStatus::NOT_FOUND)
        return Fail(options, "error: file  %s  not found!\n", input.failedFile);
    if (input.status == ExchangeStatus::WRONG_FILE)
        return Fail(options, "error: Wrong file  %s !\n", input.failedFile);

    // 6.-8. Tables, start-up, parameters.
    if (!StartEngine(e))
        return Fail(options, "error: built-in data  %s  missing!\n", "pattern tables");

    // 9. The stones of the position, in increasing cell order.
    PlaceBoardText(e);

    // 10.-11. The move and the answer.
    const int status = PlayMove(e, options, input.answerPath);

    // 12. On every path from here, once the resources are loaded.
    ReleaseResources(e);
    return status;
}

}  // namespace pentad
