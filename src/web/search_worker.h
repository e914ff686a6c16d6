#pragma once
// The search of one game on a thread of its own, with the game's own engine and transposition
// table. A search runs until it has chosen its move or another thread stops it, which it does
// within one node.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/engine.h"
#include "search/root_threats.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "web/stop_clock.h"
#include "web/thinking.h"

namespace pentad {

// The transposition table of each game: 2^20 entries (12 MB), small enough for several games to
// play side by side, large enough for searches of a few seconds.
constexpr int32_t WEB_TABLE_INDEX_BITS = 20;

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
    // Called on the worker's thread after every iteration of a search that was not stopped.
    using IterationSink = std::function<void(
        const IterationView& iteration, const std::vector<CandidateView>& candidates, bool scored)>;
    // Called on the worker's thread when a search ends unstopped; what it returns, when anything,
    // is searched next (unless a Stop came in between).
    using ResultSink = std::function<std::optional<SearchRequest>(const SearchResult& result)>;

    // `threadCount` threads search each position (1 to MAX_SEARCH_THREADS), sharing the table.
    SearchWorker(IterationSink iterationSink, ResultSink resultSink, int32_t threadCount = 1);
    ~SearchWorker();
    SearchWorker(const SearchWorker&)            = delete;
    SearchWorker& operator=(const SearchWorker&) = delete;

    // Starts a search; the worker must be idle (Stop first).
    void Start(SearchRequest request);
    // Stops the running search within one node and waits until the worker is idle; the stopped
    // search reports nothing more.
    void Stop();
    bool Busy() const;

    // True when the running search was stopped; for the sinks, whose results then no longer count.
    bool Stopping() const { return clock.Stopped(); }

private:
    void                         Loop();
    std::optional<SearchRequest> Run(const SearchRequest& request);
    static void Observe(Engine& e, void* context, int64_t budget, int32_t depth, int32_t elapsedMs);

    IterationSink                       iterationSink;
    ResultSink                          resultSink;
    std::unique_ptr<Engine>             engine;
    std::unique_ptr<TranspositionTable> table;
    std::unique_ptr<RootThreats>        threats = std::make_unique<RootThreats>();
    std::unique_ptr<SearchThreads>      helpers;  // null for a search on one thread
    StopClock                           clock;

    mutable std::mutex           mutex;
    std::condition_variable      changed;
    std::optional<SearchRequest> pending;
    bool                         running = false;
    bool                         quit    = false;
    std::thread                  thread;  // last: it starts once everything above is in place
};

}  // namespace pentad
