#pragma once
// The search of one game on a thread of its own, with the game's own engine and transposition
// table: the budgeted search, or the pattern search with the same start-up, book and opening
// rules. A search runs until it has chosen its move or another thread stops it: the budgeted search
// stops within one node, the pattern search at its next look at the clock (every thousand nodes).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/engine.h"
#include "driver/move_choice.h"
#include "pvs/pattern_search.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "web/stop_clock.h"
#include "web/thinking.h"

namespace pentad {

// The transposition table of each game: 2^20 entries (12 MB), small enough for several games to
// play side by side, large enough for searches of a few seconds.
constexpr int32_t WEB_TABLE_INDEX_BITS = 20;

// How each game searches.
struct GameSearch {
    bool    pattern = false;  // the pattern search chooses the moves; otherwise the budgeted one
    int32_t threads = 1;      // 1 to MAX_SEARCH_THREADS, sharing the game's table
};

struct SearchRequest {
    int                    size = BOARD_SIZE;
    std::vector<CellIndex> moves;  // Black's first
    int32_t                moveMs = 1000;
    // Milliseconds left of the game's time for the side to move; none: no game limit.
    std::optional<int32_t> gameLeftMs;
    uint32_t               seed    = 0;
    int                    purpose = 0;  // the caller's, handed back with the result
};

struct SearchResult {
    int       purpose = 0;
    CellIndex move    = -1;  // -1 when the engine found none
    int32_t   usedMs  = 0;
    // The line the move heads, as the engine holds it when the search ends: that of the last
    // iteration, also when the clock cut it.
    std::vector<CellIndex> line;
    bool                   book = false;  // the opening book knew the position
};

class SearchWorker {
public:
    // Called on the worker's thread after every iteration of a search that was not stopped, and
    // for the pattern search's move decided before any iteration. The pattern search's candidates
    // are its root moves, unscored.
    using IterationSink = std::function<void(
        const IterationView& iteration, const std::vector<CandidateView>& candidates, bool scored)>;
    // Called on the worker's thread when a search ends unstopped; what it returns, when anything,
    // is searched next (unless a Stop came in between).
    using ResultSink = std::function<std::optional<SearchRequest>(const SearchResult& result)>;

    SearchWorker(IterationSink iterationSink, ResultSink resultSink, GameSearch search = {});
    ~SearchWorker();
    SearchWorker(const SearchWorker&)            = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Starts a search; the worker must be idle (Stop first).
    void Start(SearchRequest request);
    // Stops the running search at once and waits until the worker is idle; the stopped
    // search reports nothing more.
    void Stop();
    bool Busy() const;

    // True when the running search was stopped; for the sinks, whose results then no longer count.
    bool Stopping() const { return clock.Stopped(); }

private:
    void                         Loop();
    std::optional<SearchRequest> Run(const SearchRequest& request);
    // The pattern search's choice; `line` receives the line its move heads.
    MoveChoice  ChooseWithPattern(Engine& e, std::vector<CellIndex>& line);
    static void Observe(Engine& e, void* context, int64_t budget, int32_t depth, int32_t elapsedMs);
    static void ObservePattern(const PatternReport& report, void* context);

    IterationSink                       iterationSink;
    ResultSink                          resultSink;
    std::unique_ptr<Engine>             engine;
    std::unique_ptr<TranspositionTable> table;
    std::unique_ptr<RootThreats>        threats = std::make_unique<RootThreats>();
    std::unique_ptr<SearchThreads>      helpers;    // null for a search on one thread
    std::unique_ptr<PatternSearch>      pattern;    // null for the budgeted search
    std::vector<CandidateView>          rootMoves;  // the pattern search's, once an iteration ends
    StopClock                           clock;

    mutable std::mutex           mutex;
    std::condition_variable      changed;
    std::optional<SearchRequest> pending;
    bool                         running = false;
    bool                         quit    = false;
    std::thread                  thread;  // last: it starts once everything above is in place
};

}  // namespace pentad
