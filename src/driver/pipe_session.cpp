// The pipe protocol: commands, the position as the manager sees it, and the move choice of a turn
// for every move request.

#include "driver/pipe_session.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <ctime>
#include <memory>
#include <string_view>
#include <utility>

#include "book/book.h"
#include "driver/engine_setup.h"
#include "driver/move_choice.h"
#include "driver/pattern_choice.h"
#include "driver/search_report.h"
#include "driver/text_fields.h"
#include "search/root_search.h"

namespace pentad {

namespace {

constexpr const char* FREESTYLE_ONLY =
    "Pentad plays freestyle only (five or more in a row wins); send INFO rule 0";

// Comma-separated integers, blanks allowed around each; false unless exactly `count` are there.
bool ParseFields(std::string_view text, int64_t* fields, int count) {
    // Each field but the last ends at the next comma; the last takes all that remains. For "7, 8"
    // and a count of 2, the first pass reads "7" and cuts "7,", and the second reads " 8".
    for (int i = 0; i < count; ++i) {
        const size_t                 comma = i + 1 < count ? text.find(',') : text.size();
        // A missing comma gives npos, for which substr takes the whole text, so the call is valid
        // even then; the test below turns that case down.
        const std::optional<int64_t> value = ParseSigned(text.substr(0, comma));
        if (comma == std::string_view::npos || !value)
            return false;
        fields[i] = *value;
        // For the last field `comma` is the size of the text, so comma + 1 would lie past its end,
        // which remove_prefix does not allow; the minimum stops at the end.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return true;
}

constexpr const char* SIZES_PLAYED = "Pentad plays square boards from 15x15 to 20x20";

// The size is tested as 64 bits, before the callers narrow it to int: 4294967311 would otherwise
// wrap to 15 and pass.
bool SizePlayed(int64_t size) { return size >= MIN_BOARD_SIZE && size <= BOARD_SIZE; }

bool HasStones(const uint8_t* stones) {
    return std::any_of(stones, stones + CELL_NB, [](uint8_t s) { return s != NO_STONE; });
}

// Every iteration as a MESSAGE line: the managers show the engine's thinking.
void ReportIteration(Engine& e, void* context, int64_t, int32_t depth, int32_t elapsedMs) {
    // The context is the session's output stream, handed to ChooseMove by PlayEngineMove.
    std::FILE* out = static_cast<std::FILE*>(context);
    // A decided root gets its own message under the time plan, or under any deepening when a
    // threat win decided it. Otherwise the iteration is reported as usual.
    if (e.RootDecided
        && (e.DeepenPastSchedule == DEEPEN_BY_PLAN || e.RootDecided == ROOT_DECIDED_THREAT_WIN))
        std::fprintf(out, "MESSAGE %s\n", FormatDecidedMove(e, elapsedMs).c_str());
    else
        std::fprintf(out, "MESSAGE %s\n", FormatIteration(e, depth, elapsedMs).c_str());
    // Output to a pipe is normally block-buffered, so without the flush the messages would reach
    // the manager late and in one lump.
    std::fflush(out);
}

// Every iteration of the pattern search as a MESSAGE line.
void ReportPatternIteration(const PatternReport& r, void* context) {
    std::FILE* out = static_cast<std::FILE*>(context);
    std::fprintf(out, "MESSAGE %s\n", FormatPatternIteration(r).c_str());
    std::fflush(out);
}

}  // namespace

int32_t PipeMarginMs(int32_t timeoutTurn) {
    // A limit of 1000 keeps 100 free, 30000 would give 3000 and is held at 500, and 100 would give
    // 10 and is raised to 20. A missing limit arrives as 0 and also gets 20.
    return std::clamp(timeoutTurn / 10, MIN_PIPE_MARGIN_MS, 500);
}

PipeSession::PipeSession(const PipeOptions& pipeOptions, std::FILE* output) :
    options(pipeOptions), out(output) {
    // The stones array has no initialiser, so it must be filled here before the first command
    // reads it. The other array, boardStones, is filled by each BOARD.
    Reset();
}

PipeSession::~PipeSession() = default;

// Only the position and the board mode are cleared. Settings, board size, table and engine outlive
// a game, so INFO values sent before START stay in force.
void PipeSession::Reset() {
    std::fill(std::begin(stones), std::end(stones), NO_STONE);
    inBoard = false;
}

bool PipeSession::OnBoard(int64_t x, int64_t y) const {
    return x >= 0 && x < boardSize && y >= 0 && y < boardSize;
}

void PipeSession::StartGame(int size) {
    Reset();
    boardSize = size;
    std::string reason;
    PrepareTable(reason);  // a failure is reported at the next move request
    Answer("OK");
}

// Ends the line and flushes it, so callers pass no newline. Text that came from the manager goes
// in as an argument, never as the format, or a percent sign in it would be read as a conversion.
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
    // END is tested before the board mode and the length check, so it closes the session even
    // between BOARD and DONE.
    if (SameWord(command.word, "END"))
        return false;
    // Until DONE every other line counts as a board row: a START sent here is not run but recorded
    // as a fault of the BOARD.
    if (inBoard) {
        HandleBoardLine(line.text, line.cut);
        return true;
    }
    if (command.word.empty())
        return true;  // empty lines are ignored
    // A cut line has lost its tail, so none of it is carried out; its first part could still look
    // like a complete command.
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
        else if (!SizePlayed(*size))
            Answer("ERROR %s", SIZES_PLAYED);
        else
            StartGame(int(*size));
    } else if (SameWord(word, "RECTSTART")) {
        int64_t size[2];
        if (!ParseFields(rest, size, 2))
            Answer("ERROR RECTSTART expects width,height");
        else if (size[0] != size[1] || !SizePlayed(size[0]))
            Answer("ERROR %s", SIZES_PLAYED);
        else
            StartGame(int(size[0]));
    } else if (SameWord(word, "RESTART")) {
        StartGame(boardSize);
    } else if (SameWord(word, "BEGIN")) {
        if (HasStones(stones))
            Answer("ERROR BEGIN opens a game on an empty board; send RESTART or BOARD");
        else
            PlayEngineMove(stones);
    } else if (SameWord(word, "TURN")) {
        if (const std::optional<int> cell = CellArgument("TURN", rest, NO_STONE)) {
            // The opponent's stone goes into a copy. If no move can be chosen, the session's
            // stones stay as they were and the same TURN can be sent again.
            uint8_t position[CELL_NB];
            std::copy(std::begin(stones), std::end(stones), position);
            position[*cell] = OPPONENT_STONE;
            PlayEngineMove(position);
        }
    } else if (SameWord(word, "BOARD")) {
        // BOARD itself gets no answer. Its rows collect in an array of their own, so a faulty list
        // leaves the current position untouched.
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
        // OWN_STONE here means any stone: CellArgument tests only that the cell is occupied, so an
        // opponent's stone can be taken back too.
        if (const std::optional<int> cell = CellArgument("TAKEBACK", rest, OWN_STONE)) {
            stones[*cell] = NO_STONE;
            Answer("OK");
        }
    } else if (SameWord(word, "PLAY")) {
        if (const std::optional<int> cell = CellArgument("PLAY", rest, NO_STONE)) {
            // PLAY sets the engine's own stone where the manager says, without a search, and
            // answers in the form of a chosen move.
            stones[*cell] = OWN_STONE;
            Answer("%d,%d", XOf(*cell), YOf(*cell));
        }
    } else {
        // A string_view has no terminating zero, so `%s` needs this copy; it also limits the echo
        // to 32 characters.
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
    // The range is tested on the 64-bit values before they are narrowed for CellOf.
    if (!OnBoard(xy[0], xy[1])) {
        Answer("ERROR %s: x and y must lie in 0..%d", command, boardSize - 1);
        return std::nullopt;
    }
    // Cells are numbered in rows of 20 whatever the board size, so 3,2 is cell 43 on a 15x15 board
    // as well.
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
        // The board mode ends before the outcome is known, so after a faulty BOARD the next line
        // is again read as a command.
        inBoard = false;
        if (!boardError.empty())
            Answer("ERROR BOARD: %s", boardError.c_str());
        else
            PlayEngineMove(boardStones);
        return;
    }
    // A fault gets no answer at its own line; it waits for DONE, so a BOARD block draws one error
    // at most.
    if (split.word.empty() || !boardError.empty())
        return;  // the first fault is the one reported
    int64_t fields[3];
    if (cut)
        boardError = "a line too long";
    else if (!ParseFields(text, fields, 3))
        boardError = "expected x,y,field or DONE";
    else if (!OnBoard(fields[0], fields[1]))
        boardError = "x and y must lie in 0.." + std::to_string(boardSize - 1);
    else if (fields[2] == 3)
        boardError = "field 3 belongs to continuous games, which Pentad does not play";
    else if (fields[2] != OWN_STONE && fields[2] != OPPONENT_STONE)
        boardError = "field must be 1 (own stone) or 2 (opponent's stone)";
    else {
        const int cell = CellOf(int(fields[0]), int(fields[1]));
        // boardStones starts empty at each BOARD, so an occupied cell can only come from an
        // earlier row of the same block.
        if (boardStones[cell] != NO_STONE)
            boardError = "a cell listed twice";
        else
            boardStones[cell] = uint8_t(fields[2]);
    }
}

void PipeSession::HandleInfo(std::string_view rest) {
    const SplitLine  pair   = SplitFirstWord(rest);
    // The value is applied before any answer is considered. A status that matches none of the
    // branches below, as for a key that was not applied, passes in silence.
    const InfoStatus status = ApplyInfo(settings, pair.word, pair.rest);
    if (pair.word.empty())
        Answer("ERROR INFO expects a key and a value");
    else if (SameWord(pair.word, "thread_num")) {
        // INFO has no answer: what is made of the count is only told.
        const std::string value(pair.rest);
        if (status == InfoStatus::BAD_VALUE)
            Answer("MESSAGE thread_num %s ignored: the count must be 1 or more", value.c_str());
        else if (*settings.threadNum > SearchThreadCount())
            Answer("MESSAGE thread_num %s capped at %" PRId32
                   " (the threads this machine runs at once)",
                value.c_str(), SearchThreadCount());
    } else if (status == InfoStatus::BAD_VALUE) {
        const std::string key(pair.word);
        // Unlike a bad thread_num, which is only told in a MESSAGE, a bad value for another key is
        // answered as an ERROR.
        Answer("ERROR INFO %s: the value is no number in its range", key.c_str());
    } else if (status == InfoStatus::APPLIED && SameWord(pair.word, "max_memory") && table) {
        std::string reason;
        PrepareTable(reason);  // a failure is reported at the next move request
    }
}

// The table is made when a game starts or the memory limit changes, and a move request makes it
// when neither came first. Making it takes no time worth counting: its pages are first touched by
// the searches that write into them.
int32_t PipeSession::SearchThreadCount() const {
    // The manager's count takes precedence over the option. With 8 wanted on a machine of 4
    // threads the result is 4, and the lower bound keeps at least one thread whatever the machine
    // reports.
    const int32_t wanted = settings.threadNum.value_or(options.threads);
    return std::clamp(std::min(wanted, HardwareThreads()), 1, MAX_SEARCH_THREADS);
}

bool PipeSession::PrepareTable(std::string& reason) {
    const int32_t count = SearchThreadCount();
    int32_t bits = std::min(TableIndexBitsFor(settings.maxMemory, count), options.maxIndexBits);
    if (bits < TranspositionTable::MIN_INDEX_BITS) {
        reason = "max_memory is below the " + std::to_string(LeastMemoryLimit(count))
               + " bytes Pentad needs";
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
    tableNotice = table->IndexBits() != TranspositionTable::FULL_INDEX_BITS;
    if (options.patternSearch && options.deepening != 0)
        table->Prefault();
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

    // A fresh engine for every move; the block of the last move's engine is reused, so that no
    // move pays for its pages again.
    if (!engine)
        engine = std::make_unique<Engine>();
    const int count =
        int(std::count_if(position, position + CELL_NB, [](uint8_t s) { return s != NO_STONE; }));
    const bool ownBlack = count % 2 == 0;  // the first player's stones are Black
    char       boardText[CELL_NB];
    for (int cell = 0; cell < CELL_NB; ++cell)
        boardText[cell] = position[cell] == NO_STONE                ? '-'
                        : (position[cell] == OWN_STONE) == ownBlack ? 'X'
                                                                    : 'O';
    SearchSetup setup;
    setup.boardSize            = boardSize;
    setup.boardText            = boardText;
    setup.seed                 = options.seed ? *options.seed : uint32_t(std::time(nullptr));
    setup.limits.matchTimeLeft = settings.timeoutMatch.value_or(180000);
    ApplyTimeSettings(setup.limits, settings, PipeMarginMs(settings.timeoutTurn.value_or(0)));
    if (options.deadlineMs)
        setup.limits = {*options.deadlineMs, 0, UNLIMITED_TIME_LEFT};
    setup.table               = table.get();
    setup.clock               = &requestClock;
    setup.deepening           = options.deepening;
    setup.deepWidthStep       = options.deepWidthStep;
    const int32_t threadCount = SearchThreadCount();
    const bool    usePattern  = options.patternSearch && options.deepening != 0;
    if (threadCount == 1 || usePattern)
        threads.reset();
    else if (!threads || threads->Count() != threadCount)
        threads = std::make_unique<SearchThreads>(threadCount);
    setup.threads = threads.get();
    // Never under the fixed schedule, whose moves are the file program's.
    if (options.threatSearch && options.deepening != 0) {
        if (!threats)
            threats = std::make_unique<RootThreats>();
        // The pattern search owns its root and runs the checks itself.
        if (!usePattern)
            setup.threats = threats.get();
    }
    Engine& e = *engine;
    SetUpSearch(e, setup);

    PatternResult detail;
    MoveChoice    choice;
    if (usePattern) {
        if (!pattern || pattern->Threads() != threadCount)
            pattern = std::make_unique<PatternSearch>(threadCount);
        pattern->features = options.patternFeatures;
        // Against the same build emptying its table every move: 320 / 600, +23 (+2 .. +44), at
        // 300 ms a move, 10 s a game. Against the budgeted search at 1 s / 30 s 83 / 200 where
        // the build without scored 76 / 200; with the played move's check, at 5 s / 120 s 59 /
        // 120 where it scored 51 / 120, and against Rapfi 11 / 120 at 500 ms (9 / 120 before)
        // and 26 / 120 at a quarter of its time at 5 s / 120 s (22 / 120 before), too few wins to
        // tell; with Rapfi at a sixteenth of the time at 1 s / 30 s (openings 1 to 300) 316 / 600
        // where the build emptying its table scored 274 / 600: by opening pair +7.0 points (+2.9 ..
        // +11.1), about +49 Elo.
        pattern->keepTable         = true;
        const EvalWeights& weights = options.handSetWeights ? HandSetWeights() : ActiveWeights();
        choice = ChoosePatternMove(e, *pattern, options.threatSearch ? threats.get() : nullptr,
            &ReportPatternIteration, out, &detail, weights);
    } else {
        choice = ChooseMove(e, &ReportIteration, out);
    }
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
    if (usePattern && detail.decision != PatternDecision::SEARCHED)
        Answer("MESSAGE %s %d,%d", DescribeDecision(detail.decision), XOf(choice.move),
            YOf(choice.move));
    const int16_t playedLine[2] = {1, int16_t(choice.move)};
    for (const std::string& note : usePattern&& threats&& options.threatSearch
                                       ? FormatThreatNotes(threats->Report(), playedLine)
                                       : FormatThreatNotes(e))
        Answer("MESSAGE %s", note.c_str());
    std::copy(position, position + CELL_NB, stones);
    stones[choice.move] = OWN_STONE;
    // Nothing may follow the answer: managers suspend the process the moment it arrives, and work
    // left over would run on the clock of the next move. The next search empties the table itself,
    // in the time of clearing its bit map.
    Answer("%d,%d", XOf(choice.move), YOf(choice.move));
}

}  // namespace pentad
