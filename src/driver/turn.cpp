// The turn driver: one run from the exchange files to the written move.

#include "driver/turn.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "board/random.h"
#include "book/book.h"
#include "driver/exchange_files.h"
#include "driver/manager_files.h"
#include "driver/move_choice.h"
#include "platform/platform.h"
#include "search/transposition_table.h"

namespace pentad {

namespace {

void OneSecondPause() { PauseMilliseconds(1000); }

int Fail(const TurnOptions& options, const char* format, const char* name) {
    std::printf(format, name);
    std::fflush(stdout);
    SignalFailure(options);
    return EXIT_FAILURE_CODE;
}

void ReleaseResources(Engine& e) { ReleaseBook(e); }

// A table for the memory INFO.DAT leaves. The file protocol cannot refuse a limit, so one below
// what the engine needs gets the smallest table; a system that refuses the memory, a smaller one.
TranspositionTable* MakeTable(const TurnOptions& options, const ManagerSettings& settings) {
    int32_t bits =
        std::max(TableIndexBitsFor(settings.maxMemory), TranspositionTable::MIN_INDEX_BITS);
    TranspositionTable* table = nullptr;
    while (!table && bits >= TranspositionTable::MIN_INDEX_BITS)
        table = options.makeTable(bits--);
    return table;
}

// Steps 6 to 11 of a turn: the move, written into the tah.dat that was read. Returns the exit
// status; the caller releases the resources on every path.
int PlayMove(Engine&             e,
    const TurnOptions&           options,
    const std::filesystem::path& answerPath,
    MoveChoice&                  choice) {
    choice = ChooseMove(e);
    switch (choice.status) {
    case ChoiceStatus::OK:
        break;
    case ChoiceStatus::NO_PATTERN_TABLES:
        return Fail(options, "error: built-in data  %s  missing!\n", "pattern tables");
    case ChoiceStatus::BOARD_FULL:
        return Fail(options, "error: board in  %s  is full!\n", "plocha.dat");
    case ChoiceStatus::NO_TABLE:
        return Fail(options, "error: memory for the  %s  not available!\n", "transposition table");
    case ChoiceStatus::NO_MOVE:
        return Fail(options, "error: no move found for  %s !\n", "plocha.dat");
    }
    if (!WriteAnswer(answerPath, choice.move))
        return Fail(options, "error: file  %s  not writable!\n", "tah.dat");
    return EXIT_MOVE_WRITTEN;
}

}  // namespace

int32_t FileMarginMs(int32_t timeoutTurn) {
    const int32_t margin = std::clamp(timeoutTurn / 10, MIN_FILE_MARGIN_MS, FILE_MARGIN_MS);
    return std::min(margin + UnseenProcessStartMs(), FILE_MARGIN_MS);
}

void SignalFailure(const TurnOptions& options) {
    PlayFailureTone();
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

    // Today's manager adds INFO.DAT: its per-move limit in milliseconds wins over the seconds of
    // timeouts.dat, and its memory limit sizes the table.
    ManagerSettings settings;
    ReadInfoFile(options.directory, settings);
    ApplyTimeSettings(e, settings, FileMarginMs(settings.timeoutTurn.value_or(0)));
    if (!e.Table && options.makeTable)
        e.Table = MakeTable(options, settings);
    const bool shrunk = e.Table && e.Table->IndexBits() != TranspositionTable::FULL_INDEX_BITS;

    // 6.-11. Tables, start-up, parameters, the stones, the move and the answer.
    MoveChoice choice;
    const int  status = PlayMove(e, options, input.answerPath, choice);
    if (status == EXIT_MOVE_WRITTEN)
        WriteMessageFile(options.directory,
            MoveMessage(choice, settings, e.Table ? e.Table->EntryCount : 0, shrunk));

    // 12. On every path from here.
    ReleaseResources(e);
    return status;
}

}  // namespace pentad
