// Helper threads: copies of the main engine searching ahead of it into the shared table.

#include "search/search_threads.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <system_error>

#include "search/iterative_deepening.h"
#include "search/root_search.h"

namespace pentad {

namespace {

constexpr int32_t EXPIRED = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t HelperClock::Milliseconds() {
    nodes.store(engine->NodesAnalysed, std::memory_order_relaxed);
    if (stop->load(std::memory_order_relaxed)
        || mainIteration->load(std::memory_order_relaxed)
               > iteration.load(std::memory_order_relaxed))
        return EXPIRED;
    return 0;
}

SearchThreads::SearchThreads(int32_t count) {
    for (int32_t k = 1; k < std::clamp(count, 1, MAX_SEARCH_THREADS); ++k) {
        auto helper    = std::make_unique<Helper>();
        helper->engine = std::make_unique<Engine>();
        // Odd helpers one iteration ahead, even ones two: helpers with one lead would search the
        // same tree at the same time.
        helper->lead = 1 + (k - 1) % 2;
        helpers.push_back(std::move(helper));
    }
}

SearchThreads::~SearchThreads() { Stop(); }

void SearchThreads::Start(const Engine& main, int32_t side) {
    Stop();
    stop.store(false);
    mainIteration.store(main.Iteration);
    for (auto& slot : busy)
        slot.store(0);
    for (auto& helper : helpers) {
        Engine& e = *helper->engine;
        // Every member is plain data; the copy shares the table and the book with the main engine.
        // The deadline stays the main search's: the analysis samples more of a search short of
        // time, and a helper must search the tree the main search searches. Its clock reads 0 or
        // past any deadline.
        std::memcpy(static_cast<void*>(&e), &main, sizeof(Engine));
        e.Request.Candidates        = nullptr;  // each analysis sets its own lists
        e.Request.Counters          = nullptr;
        e.Threads                   = nullptr;
        e.Threats                   = nullptr;
        e.SharedSearch              = this;
        e.RunClockSource            = &helper->clock;
        e.NodesAnalysed             = 0;
        e.ProofDefender             = 0;
        helper->clock.stop          = &stop;
        helper->clock.mainIteration = &mainIteration;
        helper->clock.engine        = &e;
        helper->clock.iteration.store(main.Iteration);
        helper->clock.nodes.store(0);
        // A system that refuses a thread leaves the search with fewer helpers, not without a move.
        try {
            helper->thread = std::thread(&SearchThreads::Run, this, std::ref(*helper), side);
        } catch (const std::system_error&) {
            break;
        }
    }
}

void SearchThreads::Run(Helper& helper, int32_t side) {
    Engine& e = *helper.engine;
    // The first iteration analyses the root; the helper's own, the same as the main search's.
    SearchRoot(e, side);
    KeepLineForNextIteration(e);
    if (e.RootDecided)
        return;
    while (!stop.load()) {
        // The progression stepped on to the helper's next iteration, as the main search steps.
        const int32_t target = std::max(e.Iteration + 1, mainIteration.load() + helper.lead);
        while (e.Iteration < target && e.Iteration < DEEPEST_ITERATION)
            AdvanceIteration(e, NextBudget(e.MoveNumber, e.SearchBudget), -1);
        if (e.Iteration < target) {
            // Past the progression's end: nothing left to search ahead.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        helper.clock.iteration.store(target);
        SearchRoot(e, side);
        KeepLineForNextIteration(e);
    }
}

void SearchThreads::Stop() {
    stop.store(true);
    for (auto& helper : helpers)
        if (helper->thread.joinable())
            helper->thread.join();
}

uint64_t SearchThreads::HelperNodes() const {
    uint64_t total = 0;
    for (const auto& helper : helpers)
        total += helper->clock.nodes.load(std::memory_order_relaxed);
    return total;
}

uint64_t NodesOfAllThreads(const Engine& e) {
    return e.NodesAnalysed + (e.Threads ? e.Threads->HelperNodes() : 0);
}

HelperRun::HelperRun(Engine& e, int32_t side) : engine(e), threads(e.Threads) {
    if (threads) {
        e.SharedSearch = threads;
        threads->Start(e, side);
    }
}

HelperRun::~HelperRun() {
    if (threads) {
        threads->Stop();
        engine.SharedSearch = nullptr;
    }
}

}  // namespace pentad
