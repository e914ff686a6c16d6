// The pipe protocol: commands, the position as the manager sees it, and the move choice of a turn
// for every move request.

#include "driver/pipe_session.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <ctime>
#include <string_view>
#include <utility>

#include "board/random.h"
#include "book/book.h"
#include "driver/move_choice.h"
#include "driver/text_fields.h"

namespace pentad {

namespace {

constexpr const char* FREESTYLE_ONLY =
    "Pentad plays freestyle only (five or more in a row wins); send INFO rule 0";

// Comma-separated integers, blanks allowed around each; false unless exactly `count` are there.
bool ParseFields(std::string_view text, int64_t* fields, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t                 comma = i + 1 < count ? text.find(',') : text.size();
        const std::optional<int64_t> value = ParseSigned(text.substr(0, comma));
        if (comma == std::string_view::npos || !value)
            return false;
        fields[i] = *value;
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

bool OnBoard(int64_t x, int64_t y) { return x >= 0 && x < BOARD_SIZE && y >= 0 && y < BOARD_SIZE; }

bool HasStones(const uint8_t* stones) {
    return std::any_of(stones, stones + CELL_NB, [](uint8_t s) { return s != NO_STONE; });
}

// Every iteration as a MESSAGE line: the managers show the engine's thinking.
void ReportIteration(Engine& e, void* context, int32_t budget, int32_t depth, int32_t elapsedMs) {
    std::FILE* out = static_cast<std::FILE*>(context);
    std::fprintf(out,
        "MESSAGE iteration %" PRId32 " budget %" PRId32 " depth %" PRId32 " score %" PRId32
        " positions %" PRIu64 " time %" PRId32 " ms line",
        e.Iteration, budget, depth, e.RootScore, e.NodesAnalysed, elapsedMs);
    const int length = std::clamp<int>(e.BestLine[0], 0, LINE_LENGTH - 1);
    for (int k = 1; k <= length; ++k)
        if (e.BestLine[k] >= 0 && e.BestLine[k] < CELL_NB)
            std::fprintf(out, " %d,%d", XOf(e.BestLine[k]), YOf(e.BestLine[k]));
    // The last iteration may have been stopped by the clock before it had searched anything.
    if (elapsedMs >= e.Deadline)
        std::fputs(" (stopped by the clock)", out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace

int32_t PipeMarginMs(int32_t timeoutTurn) {
    return std::clamp(timeoutTurn / 10, MIN_PIPE_MARGIN_MS, 500);
}

PipeSession::PipeSession(const PipeOptions& pipeOptions, std::FILE* output) :
    options(pipeOptions), out(output) {
    Reset();
}

PipeSession::~PipeSession() = default;

void PipeSession::Reset() {
    std::fill(std::begin(stones), std::end(stones), NO_STONE);
    inBoard = false;
}

void PipeSession::StartGame() {
    Reset();
    std::string reason;
    PrepareTable(reason);  // a failure is reported at the next move request
    Answer("OK");
}

void PipeSession::Answer(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);
}

bool PipeSession::HandleLine(const CommandLine& line) {
    // The clock of a move request starts as its last line arrives.
    requestClock.Restart();
    const SplitLine command = SplitFirstWord(line.text);
    if (SameWord(command.word, "END"))
        return false;
    if (inBoard) {
        HandleBoardLine(line.text, line.cut);
        return true;
    }
    if (command.word.empty())
        return true;  // empty lines are ignored
    if (line.cut) {
        Answer("ERROR line longer than %zu characters", COMMAND_LINE_LIMIT);
        return true;
    }

    const std::string_view word = command.word;
    const std::string_view rest = command.rest;
    if (SameWord(word, "START")) {
        const std::optional<int64_t> size = ParseSigned(rest);
        if (!size)
            Answer("ERROR START expects the board size");
        else if (*size != BOARD_SIZE)
            Answer("ERROR Pentad plays on a 20x20 board only");
        else
            StartGame();
    } else if (SameWord(word, "RECTSTART")) {
        int64_t size[2];
        if (!ParseFields(rest, size, 2))
            Answer("ERROR RECTSTART expects width,height");
        else if (size[0] != BOARD_SIZE || size[1] != BOARD_SIZE)
            Answer("ERROR Pentad plays on a 20x20 board only");
        else
            StartGame();
    } else if (SameWord(word, "RESTART")) {
        StartGame();
    } else if (SameWord(word, "BEGIN")) {
        if (HasStones(stones))
            Answer("ERROR BEGIN opens a game on an empty board; send RESTART or BOARD");
        else
            PlayEngineMove(stones);
    } else if (SameWord(word, "TURN")) {
        if (const std::optional<int> cell = CellArgument("TURN", rest, NO_STONE)) {
            uint8_t position[CELL_NB];
            std::copy(std::begin(stones), std::end(stones), position);
            position[*cell] = OPPONENT_STONE;
            PlayEngineMove(position);
        }
    } else if (SameWord(word, "BOARD")) {
        inBoard = true;
        std::fill(std::begin(boardStones), std::end(boardStones), NO_STONE);
        boardError.clear();
    } else if (SameWord(word, "DONE")) {
        Answer("ERROR DONE without BOARD");
    } else if (SameWord(word, "INFO")) {
        HandleInfo(rest);
    } else if (SameWord(word, "ABOUT")) {
        Answer("name=\"Pentad\", version=\"%s\", author=\"The Pentad developers\", "
               "country=\"-\"",
            PENTAD_VERSION);
    } else if (SameWord(word, "TAKEBACK")) {
        if (const std::optional<int> cell = CellArgument("TAKEBACK", rest, OWN_STONE)) {
            stones[*cell] = NO_STONE;
            Answer("OK");
        }
    } else if (SameWord(word, "PLAY")) {
        if (const std::optional<int> cell = CellArgument("PLAY", rest, NO_STONE)) {
            stones[*cell] = OWN_STONE;
            Answer("%d,%d", XOf(*cell), YOf(*cell));
        }
    } else {
        const std::string shown(word.substr(0, 32));
        Answer("UNKNOWN command %s", shown.c_str());
    }
    return true;
}

std::optional<int> PipeSession::CellArgument(
    const char* command, std::string_view text, uint8_t need) {
    int64_t xy[2];
    if (!ParseFields(text, xy, 2)) {
        Answer("ERROR %s expects x,y", command);
        return std::nullopt;
    }
    if (!OnBoard(xy[0], xy[1])) {
        Answer("ERROR %s: x and y must lie in 0..19", command);
        return std::nullopt;
    }
    const int cell = CellOf(int(xy[0]), int(xy[1]));
    if (need == NO_STONE && stones[cell] != NO_STONE) {
        Answer("ERROR %s: %d,%d is taken", command, XOf(cell), YOf(cell));
        return std::nullopt;
    }
    if (need != NO_STONE && stones[cell] == NO_STONE) {
        Answer("ERROR %s: no stone on %d,%d", command, XOf(cell), YOf(cell));
        return std::nullopt;
    }
    return cell;
}

void PipeSession::HandleBoardLine(std::string_view text, bool cut) {
    const SplitLine split = SplitFirstWord(text);
    if (SameWord(split.word, "DONE")) {
        inBoard = false;
        if (!boardError.empty())
            Answer("ERROR BOARD: %s", boardError.c_str());
        else
            PlayEngineMove(boardStones);
        return;
    }
    if (split.word.empty() || !boardError.empty())
        return;  // the first fault is the one reported
    int64_t fields[3];
    if (cut)
        boardError = "a line too long";
    else if (!ParseFields(text, fields, 3))
        boardError = "expected x,y,field or DONE";
    else if (!OnBoard(fields[0], fields[1]))
        boardError = "x and y must lie in 0..19";
    else if (fields[2] == 3)
        boardError = "field 3 belongs to continuous games, which Pentad does not play";
    else if (fields[2] != OWN_STONE && fields[2] != OPPONENT_STONE)
        boardError = "field must be 1 (own stone) or 2 (opponent's stone)";
    else {
        const int cell = CellOf(int(fields[0]), int(fields[1]));
        if (boardStones[cell] != NO_STONE)
            boardError = "a cell listed twice";
        else
            boardStones[cell] = uint8_t(fields[2]);
    }
}

void PipeSession::HandleInfo(std::string_view rest) {
    const SplitLine  pair   = SplitFirstWord(rest);
    const InfoStatus status = ApplyInfo(settings, pair.word, pair.rest);
    if (pair.word.empty())
        Answer("ERROR INFO expects a key and a value");
    else if (status == InfoStatus::BAD_VALUE) {
        const std::string key(pair.word);
        Answer("ERROR INFO %s: the value is no number in its range", key.c_str());
    } else if (status == InfoStatus::APPLIED && SameWord(pair.word, "max_memory") && table) {
        std::string reason;
        PrepareTable(reason);  // a failure is reported at the next move request
    }
}

// The table is made, and its pages touched, when a game starts or the memory limit changes: not on
// the clock of a move, where a first touch of a page can take milliseconds. A move request only
// makes it when neither came first.
bool PipeSession::PrepareTable(std::string& reason) {
    int32_t bits = std::min(TableIndexBitsFor(settings.maxMemory), options.maxIndexBits);
    if (bits < TranspositionTable::MIN_INDEX_BITS) {
        reason =
            "max_memory is below the " + std::to_string(LeastMemoryLimit()) + " bytes Pentad needs";
        return false;
    }
    if (table && table->IndexBits() == bits)
        return true;
    table.reset();
    // A system that refuses the memory gets a smaller table rather than no move.
    while (bits >= TranspositionTable::MIN_INDEX_BITS && !table)
        table.reset(TranspositionTable::Create(bits--));
    if (!table) {
        reason = "no memory for the transposition table";
        return false;
    }
    table->Prefault();
    tableNotice = table->IndexBits() != TranspositionTable::FULL_INDEX_BITS;
    return true;
}

void PipeSession::PlayEngineMove(const uint8_t* position) {
    if (settings.rule.value_or(0) != 0) {
        Answer("ERROR %s", FREESTYLE_ONLY);
        return;
    }
    std::string reason;
    if (!PrepareTable(reason)) {
        Answer("ERROR %s", reason.c_str());
        return;
    }
    if (std::exchange(tableNotice, false))
        Answer("MESSAGE transposition table of %" PRId32 " entries (%zu bytes) to keep within "
               "max_memory",
            table->EntryCount, size_t(table->EntryCount) * sizeof(TTEntry));

    // A fresh engine, exactly as one turn of the file protocol starts.
    engine    = std::make_unique<Engine>();
    Engine& e = *engine;
    SetRandomSeed(e, options.seed ? *options.seed : uint32_t(std::time(nullptr)));
    const int count =
        int(std::count_if(position, position + CELL_NB, [](uint8_t s) { return s != NO_STONE; }));
    const bool ownBlack = count % 2 == 0;  // the first player's stones are Black
    for (int cell = 0; cell < CELL_NB; ++cell)
        e.BoardText[cell] = position[cell] == NO_STONE                ? '-'
                          : (position[cell] == OWN_STONE) == ownBlack ? 'X'
                                                                      : 'O';
    e.MoveTimeLimit = 30;
    e.MatchTimeLeft = settings.timeoutMatch.value_or(180000);
    ApplyTimeSettings(e, settings, PipeMarginMs(settings.timeoutTurn.value_or(0)));
    if (options.deadlineMs) {
        e.MoveLimitMs   = *options.deadlineMs;
        e.MoveMarginMs  = 0;
        e.MatchTimeLeft = UNLIMITED_TIME_LEFT;
    }
    e.Table              = table.get();
    e.RunClockSource     = &requestClock;
    e.DeepenPastSchedule = options.fixedSchedule ? 0
                         : options.toMoveLimit   ? DEEPEN_TO_MOVE_LIMIT
                                                 : DEEPEN_IN_TIME;

    const MoveChoice choice = ChooseMove(e, &ReportIteration, out);
    ReleaseBook(e);
    switch (choice.status) {
    case ChoiceStatus::OK:
        break;
    case ChoiceStatus::BOARD_FULL:
        Answer("ERROR the board is full");
        return;
    case ChoiceStatus::NO_PATTERN_TABLES:
        Answer("ERROR the built-in pattern tables are missing");
        return;
    case ChoiceStatus::NO_TABLE:
        Answer("ERROR no transposition table");
        return;
    case ChoiceStatus::NO_MOVE:
        Answer("ERROR no move found");
        return;
    }
    std::copy(position, position + CELL_NB, stones);
    stones[choice.move] = OWN_STONE;
    Answer("%d,%d", XOf(choice.move), YOf(choice.move));
    // Every move choice starts from an empty table. Emptied now, while the opponent thinks, the
    // next move does not spend the first part of its time on it (a third of a 100 ms limit for
    // the full table, several times the limit in the sanitizer build).
    table->Clear();
}

}  // namespace pentad
