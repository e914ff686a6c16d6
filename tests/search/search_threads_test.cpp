// The search on several threads: one thread unchanged, every thread stopped in time, the forced
// wins and defences of one thread found on more, and the shared table read and written by several
// threads at once.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "driver/manager_settings.h"
#include "search/clock.h"
#include "search/iterative_deepening.h"
#include "search/node_search.h"
#include "search/root_search.h"
#include "search/search_setup.h"
#include "search/search_threads.h"
#include "search/time_allocation.h"
#include "search/transposition_table.h"
#include "search/win_check.h"
#include "support/test_position.h"

namespace pentad {
namespace {

struct SearchResult {
    int     move;
    int32_t score;
    bool    scoreKnown;
    uint8_t winCheck;
    int32_t elapsedMs;
};

// The time plan on the real clock with a per-move limit of `limitMs` and no game limit, on
// `threads` threads; 0 as the deepening mode runs the fixed schedule instead.
SearchResult Search(
    Engine& e, int32_t threads, int32_t limitMs, uint8_t deepening = DEEPEN_BY_PLAN) {
    SearchThreads  pool(threads);
    StopwatchClock clock;
    e.Threads            = threads > 1 ? &pool : nullptr;
    e.Table              = &test::ClearedTable();
    e.RunClockSource     = &clock;
    e.DeepenPastSchedule = deepening;
    e.MoveLimitMs        = limitMs;
    e.MoveMarginMs       = limitMs / 10;
    e.MatchTimeLeft      = UNLIMITED_TIME_LEFT;
    clock.Restart();
    IterativeDeepening(e);
    const int32_t elapsed = clock.Milliseconds();
    e.Threads             = nullptr;
    return {e.BestLine[1], e.RootScore, !e.RootScoreUnknown, e.WinCheck, elapsed};
}

// Black to move in a middle game of some tension.
std::unique_ptr<Engine> MiddleGame() {
    return test::EngineWithRows({
        "",
        "",
        "",
        "",
        "",
        "",
        ".......o",
        "........x.o",
        ".......xo.x",
        "......xxo.o",
        ".....o.xxo",
        "........o.x",
        ".........x",
    });
}

// The quiet position that Black wins by force, with a Black stone in a far corner: White is to
// move and must stop the win.
std::unique_ptr<Engine> WhiteMustDefend() {
    auto quiet = test::QuietPosition();
    return quiet ? test::WithStone(*quiet, CellOf(19, 19), BLACK) : nullptr;
}

using Position = std::unique_ptr<Engine> (*)();

// With one thread the search is that of no threads at all: move, line, score and positions.
TEST(SearchThreads, OneThreadSearchesAsBefore) {
    for (const Position position : {&MiddleGame, &test::QuietPosition}) {
        auto          plain = position();
        auto          one   = position();
        ManualClock   clock;
        SearchThreads pool(1);
        for (Engine* e : {plain.get(), one.get()}) {
            e->Table          = &test::ClearedTable();
            e->RunClockSource = &clock;
            e->MoveTimeLimit  = 1'000'000;
            e->Threads        = e == one.get() ? &pool : nullptr;
            IterativeDeepening(*e);
        }
        EXPECT_EQ(pool.Count(), 1);
        EXPECT_EQ(one->NodesAnalysed, plain->NodesAnalysed);
        EXPECT_EQ(NodesOfAllThreads(*one), plain->NodesAnalysed);
        EXPECT_EQ(one->RootScore, plain->RootScore);
        for (int k = 0; k <= plain->BestLine[0]; ++k)
            ASSERT_EQ(one->BestLine[k], plain->BestLine[k]) << k;
    }
}

// On 2 and 4 threads every search answers an empty cell, and no later than the per-move limit
// allows (with room for stopping the helpers on a loaded machine).
TEST(SearchThreads, EveryThreadStopsInTime) {
    constexpr int32_t SLACK_MS = 250;

    struct Case {
        Position position;
        int32_t  threads, limitMs;
        uint8_t  deepening;
    };

    const Case cases[] = {
        {&MiddleGame, 2, 200, DEEPEN_BY_PLAN},
        {&MiddleGame, 4, 600, DEEPEN_BY_PLAN},
        {&WhiteMustDefend, 2, 600, DEEPEN_BY_PLAN},
        {&WhiteMustDefend, 4, 200, DEEPEN_BY_PLAN},
        {&MiddleGame, 2, 300, 0},  // the fixed schedule under a limit that cuts it
        {&MiddleGame, 4, 300, DEEPEN_TO_DEADLINE},
    };
    for (const Case& c : cases) {
        auto               e      = c.position();
        const SearchResult result = Search(*e, c.threads, c.limitMs, c.deepening);
        ASSERT_GE(result.move, 0);
        ASSERT_LT(result.move, CELL_NB);
        EXPECT_EQ(e->Board[result.move], EMPTY) << c.threads << " threads, " << c.limitMs << " ms";
        EXPECT_LE(result.elapsedMs, c.limitMs + SLACK_MS)
            << c.threads << " threads, " << c.limitMs << " ms";
    }
}

// With more than one thread the main search ends a margin earlier (a share of the per-move limit,
// and time to stop the helpers), so that its answer comes before the limit less 5 % even when
// the manager waits for a core; the helpers search with that deadline. One thread keeps the
// deadline of no threads at all. The clock stays at 0: the deadline is what is checked.
TEST(SearchThreads, MoreThreadsAnswerAMarginBeforeTheLimit) {
    struct Case {
        int32_t limitMs, marginMs;
        uint8_t deepening;
    };

    const Case cases[] = {
        {1000, 100, DEEPEN_BY_PLAN},
        {1000, 100, 0},
        {200, 20, DEEPEN_TO_DEADLINE},
        {5000, 500, DEEPEN_BY_PLAN},
        {300000, 500, DEEPEN_BY_PLAN},
    };
    for (const Case& c : cases)
        for (const int32_t threads : {0, 1, 2, 4}) {
            auto e = test::FourThenDoubleThree();  // every iteration ends at once on a win
            ASSERT_TRUE(e);
            SearchThreads pool(std::max(threads, 1));
            ManualClock   clock;
            e->Threads            = threads > 0 ? &pool : nullptr;
            e->Table              = &test::ClearedTable();
            e->RunClockSource     = &clock;
            e->DeepenPastSchedule = c.deepening;
            e->MoveLimitMs        = c.limitMs;
            e->MoveMarginMs       = c.marginMs;
            e->MatchTimeLeft      = UNLIMITED_TIME_LEFT;
            IterativeDeepening(*e);
            e->Threads = nullptr;
            const std::string at =
                std::to_string(threads) + " threads, " + std::to_string(c.limitMs) + " ms";
            const int32_t alone = c.limitMs - c.marginMs;
            if (threads <= 1) {
                EXPECT_EQ(e->Deadline, alone) << at;
                continue;
            }
            EXPECT_EQ(
                e->Deadline, alone - c.limitMs * THREADS_MARGIN_PERCENT / 100 - THREADS_STOP_MS)
                << at;
            EXPECT_LE(e->Deadline, c.limitMs * 95 / 100 - THREADS_STOP_MS) << at;
            EXPECT_EQ(pool.HelperEngine(0).Deadline, e->Deadline) << at;
        }

    // Whatever the per-move limit and its margin, the threads' deadline lies a twentieth of the
    // limit and the time to stop the helpers before it.
    auto          e = std::make_unique<Engine>();
    SearchThreads pool(2);
    e->Threads = &pool;
    for (int32_t limitMs = 0; limitMs <= 400000; limitMs += 997)
        for (const int32_t marginMs : {0, 20, limitMs / 10, 500}) {
            e->MoveLimitMs  = limitMs;
            e->MoveMarginMs = marginMs;
            EXPECT_LE(MoveLimitLessMargin(*e), int64_t(limitMs) * 95 / 100 - THREADS_STOP_MS)
                << limitMs << " ms less " << marginMs;
        }
    e->Threads = nullptr;
}

// A helper searches with the main search's deadline, the time plan's included: the analysis samples
// more of a search short of time, and under any other deadline a helper searches another tree,
// whose entries the main search seldom meets. A game limit gives the plan a hard limit other than
// the game's share of the move.
TEST(SearchThreads, HelpersSearchWithTheMainSearchesDeadline) {
    for (const uint8_t deepening : {uint8_t(DEEPEN_BY_PLAN), uint8_t(0)}) {
        auto e = MiddleGame();
        ASSERT_TRUE(e);
        SearchThreads  pool(2);
        StopwatchClock clock;
        e->Threads            = &pool;
        e->Table              = &test::ClearedTable();
        e->RunClockSource     = &clock;
        e->DeepenPastSchedule = deepening;
        e->MoveLimitMs        = 300;
        e->MoveMarginMs       = 30;
        e->MatchTimeLeft      = 2000;
        clock.Restart();
        IterativeDeepening(*e);
        EXPECT_EQ(pool.HelperEngine(0).Deadline, e->Deadline) << "deepening " << int(deepening);
        e->Threads = nullptr;
    }
}

// What one thread proves, more threads prove too: the checked wins, and a defence after which
// Black, searching on one thread, no longer wins.
TEST(SearchThreads, MoreThreadsFindTheWinsAndDefencesOfOne) {
    // The root analysis sees the first win by itself; the second takes the search and its check.
    for (const Position position : {&test::FourThenDoubleThree, &test::QuietPosition})
        for (const int32_t threads : {1, 2, 4}) {
            auto               e      = position();
            const SearchResult result = Search(*e, threads, 1000);
            if (position == &test::FourThenDoubleThree) {
                EXPECT_EQ(e->RootDecided, ROOT_DECIDED_WIN) << threads << " threads";
            } else {
                EXPECT_EQ(result.winCheck, WIN_CHECKED) << threads << " threads";
                EXPECT_GE(result.score, WIN_CLAIM_SCORE) << threads << " threads";
            }
        }

    for (const int32_t threads : {1, 2, 4}) {
        auto               white   = WhiteMustDefend();
        const SearchResult defence = Search(*white, threads, 1000);
        ASSERT_EQ(white->Board[defence.move], EMPTY);
        // Black to move after the defence.
        auto black = test::WithStone(*white, defence.move, WHITE);
        ASSERT_TRUE(black);
        const SearchResult reply = Search(*black, 1, 1000);
        EXPECT_LT(reply.score, WIN_CLAIM_SCORE)
            << threads << " threads defended at " << XOf(defence.move) << "," << YOf(defence.move);
    }
}

// A position some thread is searching shows as busy until that thread leaves it. A slot holds one
// position: a second one takes it over, and leaving the first then clears nothing.
TEST(SearchThreads, BusyPositionsShowUntilLeft) {
    SearchThreads  shared(1);
    const uint64_t a     = 0x9e37'79b9'7f4a'7c15;
    const uint64_t other = a + 1;                                // another slot
    const uint64_t twin  = a + (uint64_t(1) << BUSY_SLOT_BITS);  // a's slot
    EXPECT_FALSE(shared.NodeBusy(a));
    shared.EnterNode(a);
    shared.EnterNode(other);
    EXPECT_TRUE(shared.NodeBusy(a));
    EXPECT_TRUE(shared.NodeBusy(other));
    EXPECT_FALSE(shared.NodeBusy(twin));
    shared.EnterNode(twin);
    EXPECT_FALSE(shared.NodeBusy(a));
    shared.LeaveNode(a);
    EXPECT_TRUE(shared.NodeBusy(twin));
    shared.LeaveNode(twin);
    shared.LeaveNode(other);
    EXPECT_FALSE(shared.NodeBusy(twin));
    EXPECT_FALSE(shared.NodeBusy(other));
}

// Root moves that another thread is busy with are searched last, not dropped: with the position
// after every move of the root marked busy, one iteration searches them all and finds the move and
// score it finds with nothing marked.
TEST(SearchThreads, BusyRootMovesAreSearchedLast) {
    for (const Position position : {&test::QuietPosition, &WhiteMustDefend}) {
        auto          plain  = position();
        auto          marked = position();
        ManualClock   clock;
        SearchThreads shared(1);
        const int32_t side = 2 - plain->MoveNumber % 2;
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (marked->Board[cell] == EMPTY)
                shared.EnterNode(KeyAfter(*marked, CellIndex(cell), side));
        marked->SharedSearch = &shared;
        for (Engine* e : {plain.get(), marked.get()}) {
            test::PrepareSearch(*e, clock);  // the same cleared table for both
            e->SearchBudget = 200'000;       // wide enough for several root moves
            SearchRoot(*e, side);
        }
        ASSERT_GE(plain->RootList[0], 3);
        EXPECT_EQ(marked->BestLine[1], plain->BestLine[1]);
        EXPECT_EQ(marked->RootScore, plain->RootScore);
        EXPECT_NE(marked->NodesAnalysed, plain->NodesAnalysed);  // in another order
        // A search leaves the positions it entered unmarked: every move was searched.
        for (int i = 1; i <= marked->RootList[0]; ++i)
            EXPECT_FALSE(shared.NodeBusy(KeyAfter(*marked, marked->RootList[i], side))) << i;
    }
}

// Threads store and probe the same few homes at once, every entry's fields made from its
// position's number: a probe never returns an entry whose fields belong to another position (a
// torn one). The locks are spread over 32 bits, as keys give them: the words of two stores then
// make a lock that passes only by a coincidence of one in millions. With locks below 512 such a
// lock was far likelier, and a run under the sanitizers saw one.
TEST(SearchThreads, TheSharedTableNeverGivesATornEntry) {
    std::unique_ptr<TranspositionTable> table(
        TranspositionTable::Create(TranspositionTable::MIN_INDEX_BITS));
    ASSERT_TRUE(table);
    constexpr uint32_t    POSITION_NB = 512;
    std::vector<uint32_t> locks(POSITION_NB);
    std::mt19937          pick(20270103);
    for (uint32_t& lock : locks)
        lock = uint32_t(pick());
    std::atomic<int> mismatches{0};
    std::atomic<int> found{0};
    auto             work = [&](uint32_t seed) {
        std::mt19937 random(seed);
        for (int i = 0; i < 200'000; ++i) {
            const uint32_t n    = random() % POSITION_NB;
            const uint32_t lock = locks[n];
            const uint64_t key  = uint64_t(lock) << 32 | (random() % 16);
            if (random() % 2) {
                table->Store(key, int32_t(1 + n % 60), int32_t(n), -int32_t(n), int32_t(1 + n % 3),
                                int32_t(n % 256));
            } else {
                TTEntry entry;
                if (table->Probe(key, entry) < 0)
                    continue;
                found.fetch_add(1, std::memory_order_relaxed);
                const bool whole = entry.Lock == lock && entry.Depth == 1 + n % 60
                                && entry.Move == int16_t(n) && entry.Value == -int16_t(n)
                                && entry.Bound == 1 + n % 3 && entry.Iteration == n % 256;
                if (!whole)
                    mismatches.fetch_add(1, std::memory_order_relaxed);
            }
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t seed = 1; seed <= 4; ++seed)
        threads.emplace_back(work, seed);
    for (auto& thread : threads)
        thread.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(mismatches.load(), 0);
}

// Each helper thread takes its share of the memory limit from the table.
TEST(SearchThreads, HelpersTakeTheirMemoryFromTheTable) {
    // The full table fits beside two threads, not three.
    const uint64_t limit = ENGINE_MEMORY_RESERVE + HELPER_MEMORY_RESERVE
                         + TranspositionTable::EntryBytes(TranspositionTable::FULL_INDEX_BITS);
    EXPECT_EQ(TableIndexBitsFor(limit, 2), TranspositionTable::FULL_INDEX_BITS);
    EXPECT_EQ(TableIndexBitsFor(limit, 3), TranspositionTable::FULL_INDEX_BITS - 1);
    EXPECT_EQ(LeastMemoryLimit(3), LeastMemoryLimit(1) + 2 * HELPER_MEMORY_RESERVE);
    EXPECT_LT(TableIndexBitsFor(LeastMemoryLimit(1), 2), TranspositionTable::MIN_INDEX_BITS);
}

}  // namespace
}  // namespace pentad
