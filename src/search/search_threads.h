#pragma once
// Helper threads of the search: each searches the same position on an engine of its own, an
// iteration or two ahead of the main search, and shares the transposition table with it. Near the
// root every thread marks the positions it is searching, and leaves a child another thread is
// busy with for last, so that the threads spread over the siblings. The main search plays its own
// result; the helpers' entries make its iterations shorter.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "board/engine.h"
#include "search/clock.h"

namespace pentad {

constexpr int32_t MAX_SEARCH_THREADS = 64;
// Nodes up to this ply tell the other threads which position they are searching, and leave a
// child another thread is searching for last (at most MAX_DEFERRED_CHILDREN of them).
constexpr int32_t SHARED_NODE_PLY       = 6;
constexpr int32_t MAX_DEFERRED_CHILDREN = 32;
constexpr int32_t BUSY_SLOT_BITS        = 12;

// What a helper's clock reads: 0 while the helper may go on, past any deadline once the search is
// over or the main search has begun a later iteration than the helper's. The helper engine's
// node count is published on every reading, for the main search's reports.
class HelperClock : public Clock {
public:
    int32_t Milliseconds() override;

    const std::atomic<bool>*    stop          = nullptr;
    const std::atomic<int32_t>* mainIteration = nullptr;
    const Engine*               engine        = nullptr;
    std::atomic<int32_t>        iteration{0};
    std::atomic<uint64_t>       nodes{0};
};

class SearchThreads {
public:
    // `count` threads in all, the main search's included: 1 to MAX_SEARCH_THREADS. The helpers'
    // engines are allocated here, once.
    explicit SearchThreads(int32_t count);
    ~SearchThreads();
    SearchThreads(const SearchThreads&)            = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    int32_t Count() const { return int32_t(helpers.size()) + 1; }

    // Starts the helpers on copies of `main`, which is set up for its first iteration.
    void Start(const Engine& main, int32_t side);

    // The main search has begun `iteration`.
    void MainIteration(int32_t iteration) { mainIteration.store(iteration); }

    // Positions some thread is searching (near the root), by key; a slot holds one key at a time.
    void EnterNode(uint64_t key) { busy[key & BUSY_MASK].store(key, std::memory_order_relaxed); }

    void LeaveNode(uint64_t key) {
        busy[key & BUSY_MASK].compare_exchange_strong(key, 0, std::memory_order_relaxed);
    }

    bool NodeBusy(uint64_t key) const {
        return busy[key & BUSY_MASK].load(std::memory_order_relaxed) == key;
    }

    // Whether a loop over `n` children leaves child `i`, the position `key`, for last, with
    // `deferred` children left already: when another thread is searching it, but never the first
    // child nor the last.
    bool LeavesForLast(uint64_t key, int i, int n, int deferred) const {
        return i > 1 && i < n && deferred < MAX_DEFERRED_CHILDREN && NodeBusy(key);
    }

    // Stops the helpers and waits for them; nothing when none runs.
    void Stop();
    // Positions the helpers analysed since Start.
    uint64_t HelperNodes() const;

    // The engine of helper `k`, 0 to Count() - 2, as its last search left it (tests).
    const Engine& HelperEngine(int32_t k) const { return *helpers[size_t(k)]->engine; }

private:
    struct Helper {
        std::unique_ptr<Engine> engine;
        HelperClock             clock;
        std::thread             thread;
        int32_t                 lead = 1;  // iterations ahead of the main search
    };

    void Run(Helper& helper, int32_t side);

    std::vector<std::unique_ptr<Helper>> helpers;
    std::atomic<bool>                    stop{false};
    std::atomic<int32_t>                 mainIteration{1};
    static constexpr uint64_t            BUSY_MASK = (uint64_t(1) << BUSY_SLOT_BITS) - 1;
    std::atomic<uint64_t>                busy[size_t(1) << BUSY_SLOT_BITS] = {};
};

// The positions the search analysed on all its threads.
uint64_t NodesOfAllThreads(const Engine& e);

// Runs the helpers of e.Threads (if any) for the lifetime of this object.
class HelperRun {
public:
    HelperRun(Engine& e, int32_t side);
    ~HelperRun();
    HelperRun(const HelperRun&)            = delete;
    HelperRun& operator=(const HelperRun&) = delete;

private:
    Engine&        engine;
    SearchThreads* threads;
};

}  // namespace pentad
