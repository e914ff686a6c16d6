#pragma once
// The pipe protocol of today's tournament managers and GUIs: one command per line on standard
// input, one answer per line on standard output, the whole game in one process.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "board/engine.h"
#include "driver/command_reader.h"
#include "driver/manager_settings.h"
#include "platform/platform.h"
#include "pvs/pattern_search.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

namespace pentad {

enum PipeStone : uint8_t {
    NO_STONE       = 0,
    OWN_STONE      = 1,
    OPPONENT_STONE = 2,
};

struct PipeOptions {
    // The seed of every move choice; by default the calendar time of the request, as in a turn.
    std::optional<uint32_t> seed;
    // Tests and fuzzing: a fixed deadline in milliseconds instead of the managers' time.
    std::optional<int32_t> deadlineMs;
    // Tests and fuzzing: the transposition table's index bits at most.
    int32_t maxIndexBits = TranspositionTable::FULL_INDEX_BITS;
    // How the deepening ends (Engine::DeepenPastSchedule): 0, the fixed schedule, makes every move
    // request choose exactly as a turn of the file program; by default the time plan runs it.
    uint8_t deepening = DEEPEN_BY_PLAN;
    // Past the twelve budget classes, how much wider each further class is (Engine::DeepWidthStep).
    int32_t deepWidthStep = 1;
    // Search threads until the manager sends INFO thread_num; capped at the machine's threads.
    int32_t threads = 1;
    // The threat solver around the root search; never under the fixed schedule, whose moves are
    // the file program's.
    bool threatSearch = true;
    // The pattern search chooses the moves instead of the budgeted search; never under the fixed
    // schedule.
    bool patternSearch = false;
    // The pattern search's techniques (matches switch them one at a time).
    PvsFeatures patternFeatures;
    // The pattern search values positions with the hand-set tables instead of the built-in ones
    // (matches measure the fitted tables against them).
    bool handSetWeights = false;
};

// The time kept free of the per-move limit: 500 ms for long limits, a tenth of short ones, never
// below MIN_PIPE_MARGIN_MS.
constexpr int32_t MIN_PIPE_MARGIN_MS = 20;
int32_t           PipeMarginMs(int32_t timeoutTurn);

class PipeSession {
public:
    PipeSession(const PipeOptions& options, std::FILE* out);
    ~PipeSession();
    PipeSession(const PipeSession&)            = delete;
    PipeSession& operator=(const PipeSession&) = delete;

    // Handles one command line; false once the session is over (END).
    bool HandleLine(const CommandLine& line);

    // The board's width and height, 15 to 20, as the last START or RECTSTART set it.
    int BoardSize() const { return boardSize; }

    // The position as the manager sees it, a PipeStone per cell.
    const uint8_t* Stones() const { return stones; }

    const ManagerSettings& Settings() const { return settings; }

    // The table of the last move choice (null before the first search).
    const TranspositionTable* Table() const { return table.get(); }

    // The engine of the last move choice (null before the first), for tests.
    const Engine* LastEngine() const { return engine.get(); }

private:
    void Answer(const char* format, ...) PENTAD_PRINTF_FORMAT(2, 3);
    void HandleBoardLine(std::string_view line, bool cut);
    // The cell of a TURN, TAKEBACK or PLAY, empty (need NO_STONE) or holding a stone (any other
    // need); otherwise none, with the ERROR answered.
    std::optional<int> CellArgument(const char* command, std::string_view text, uint8_t need);
    void               HandleInfo(std::string_view rest);
    // Chooses the engine's move in `position` (the opponent's move already in it) and answers it;
    // the session's position becomes `position` with the move only when the choice succeeds.
    void PlayEngineMove(const uint8_t* position);
    bool PrepareTable(std::string& reason);
    // The search threads of the next move: INFO thread_num's or the options' count, capped at the
    // machine's threads.
    int32_t SearchThreadCount() const;
    void    StartGame(int size);  // START, RECTSTART, RESTART
    bool    OnBoard(int64_t x, int64_t y) const;
    void    Reset();

    PipeOptions     options;
    std::FILE*      out;
    int             boardSize = BOARD_SIZE;  // the board is the corner of the 20 x 20 numbering
    uint8_t         stones[CELL_NB];
    ManagerSettings settings;
    bool            inBoard = false;
    uint8_t         boardStones[CELL_NB];
    std::string     boardError;  // the first fault of the BOARD being read

    std::unique_ptr<TranspositionTable> table;
    bool                                tableNotice = false;  // a smaller table is to be told
    std::unique_ptr<Engine>             engine;
    std::unique_ptr<SearchThreads>      threads;  // the helpers, when more than one thread searches
    std::unique_ptr<RootThreats>        threats;  // made at the first move that uses them
    std::unique_ptr<PatternSearch>      pattern;  // made at the first move that uses it
    StopwatchClock                      requestClock;  // restarts as each line arrives
};

}  // namespace pentad
