// The transposition table: runs of eight from the home index, replacement, the last home index,
// clearing a used table.

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "search/search_setup.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

constexpr int32_t LAST_HOME = (1 << TranspositionTable::FULL_INDEX_BITS) - 1;

// A key with the given home index and lock; the low half's bits above the mask are noise the
// home index must ignore.
uint64_t Key(uint32_t home, uint32_t lock) { return uint64_t(lock) << 32 | 0xFF800000u | home; }

// The index of the key's entry, -1 for none.
int32_t IndexOf(const TranspositionTable& table, uint64_t key) {
    TTEntry found;
    return table.Probe(key, found);
}

// The key's entry; Depth 0 when the table has none.
TTEntry Found(const TranspositionTable& table, uint64_t key) {
    TTEntry found{};
    return table.Probe(key, found) >= 0 ? found : TTEntry{};
}

TEST(TranspositionTable, StoreAndProbeThroughARun) {
    TranspositionTable& table = test::ClearedTable();
    const uint32_t      home  = 1000;
    // Eight positions sharing a home index fill the run; a top-bit lock is no different.
    for (uint32_t k = 0; k < 8; ++k)
        table.Store(Key(home, 0x80000000u + k), 15, int32_t(k), -int32_t(k), EXACT, 1);
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(IndexOf(table, Key(home, 0x80000000u + k)), int32_t(home + k));
        const TTEntry entry = Found(table, Key(home, 0x80000000u + k));
        EXPECT_EQ(entry.Move, int16_t(k));
        EXPECT_EQ(entry.Value, -int16_t(k));
    }
    EXPECT_EQ(IndexOf(table, Key(home, 77)), -1);  // eight occupied, none matching

    // A ninth position replaces the home entry; its previous occupant is gone, the rest stay.
    table.Store(Key(home, 99), 17, 5, 6, LOWER_BOUND, 2);
    EXPECT_EQ(IndexOf(table, Key(home, 99)), int32_t(home));
    EXPECT_EQ(IndexOf(table, Key(home, 0x80000000u)), -1);
    EXPECT_NE(IndexOf(table, Key(home, 0x80000001u)), -1);

    // A probe stops at the first empty entry; a store of a known position overwrites it in place.
    EXPECT_EQ(IndexOf(table, Key(home + 8, 0x80000001u)), -1);
    table.Store(Key(home, 0x80000003u), 19, 12, 34, UPPER_BOUND, 3);
    ASSERT_EQ(IndexOf(table, Key(home, 0x80000003u)), int32_t(home + 3));
    const TTEntry entry = Found(table, Key(home, 0x80000003u));
    EXPECT_EQ(entry.Depth, 19);
    EXPECT_EQ(entry.Move, 12);
    EXPECT_EQ(entry.Value, 34);
    EXPECT_EQ(entry.Bound, UPPER_BOUND);
    EXPECT_EQ(entry.Iteration, 3);
}

TEST(TranspositionTable, LastHomeIndexDoesNotWrap) {
    TranspositionTable& table = test::ClearedTable();
    for (uint32_t k = 0; k < 8; ++k)
        table.Store(Key(LAST_HOME, 500 + k), 15, 1, 1, EXACT, 1);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(IndexOf(table, Key(LAST_HOME, 500 + k)), LAST_HOME + int32_t(k));
    EXPECT_EQ(LAST_HOME + 7, table.EntryCount - 1);
    EXPECT_EQ(table.Read(0).Depth, 0);  // nothing went to the start of the array
}

TEST(TranspositionTable, FieldsKeepTheirLowBits) {
    TranspositionTable& table = test::ClearedTable();
    table.Store(Key(3, 4), 0x10011, 0x10005, 40000, 0x103, 0x102);
    ASSERT_NE(IndexOf(table, Key(3, 4)), -1);
    const TTEntry entry = Found(table, Key(3, 4));
    EXPECT_EQ(entry.Depth, 0x11);
    EXPECT_EQ(entry.Move, 5);
    EXPECT_EQ(entry.Value, 40000 - 65536);
    EXPECT_EQ(entry.Bound, 3);
    EXPECT_EQ(entry.Iteration, 2);
}

// A store keeps an entry of the same position from a later iteration (a helper thread's deeper
// search); the win checks' tags count as no iteration, neither stored nor storing.
TEST(TranspositionTable, AStoreKeepsALaterIterationsEntry) {
    TranspositionTable& table = test::ClearedTable();

    struct Step {
        int32_t iteration, keptIteration;
    };

    const Step steps[] = {{3, 3}, {2, 3}, {4, 4}, {4 + 128, 4 + 128}, {2, 2}, {1 + 128, 1 + 128}};
    for (const Step& step : steps) {
        table.Store(Key(50, 9), 15 + 2 * (step.iteration % 128), 7, 8, EXACT, step.iteration);
        EXPECT_EQ(Found(table, Key(50, 9)).Iteration, step.keptIteration) << step.iteration;
    }
    EXPECT_TRUE(LaterIteration(5, 4));
    EXPECT_FALSE(LaterIteration(4, 4));
    EXPECT_FALSE(LaterIteration(3, 4));
    EXPECT_FALSE(LaterIteration(4 + 128, 4));
    EXPECT_FALSE(LaterIteration(5, 4 + 128));
}

TEST(TranspositionTable, ClearEmptiesAUsedTable) {
    TranspositionTable& table = test::ClearedTable();
    table.Store(Key(LAST_HOME, 1), 15, 1, 1, EXACT, 1);
    table.Store(Key(0, 2), 15, 1, 1, EXACT, 1);
    table.Clear();
    EXPECT_EQ(IndexOf(table, Key(LAST_HOME, 1)), -1);
    EXPECT_EQ(IndexOf(table, Key(0, 2)), -1);
    const TTEntry cleared = table.Read(LAST_HOME);
    EXPECT_EQ(cleared.Lock, 0u);
    EXPECT_EQ(cleared.Depth, 0);
    EXPECT_EQ(cleared.Move, -1);
    EXPECT_EQ(cleared.Bound, BOUND_NONE);
}

// Random stores into a small table, cleared between rounds, against a slow model of the rules
// over a plain array: every probe finds what the model finds, and after a Clear every entry is
// empty again, whichever blocks the stores touched (the last, short one included). The array
// starts full of stale entries and Clear leaves the old ones in it: the entries of a round that
// were not written again must never show through, neither to a probe nor to a store's choice of
// entry.
TEST(TranspositionTable, RandomStoresAndClearsFollowASlowModel) {
    constexpr int32_t                   bits = TranspositionTable::MIN_INDEX_BITS;
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create(bits));
    ASSERT_TRUE(table);
    const uint32_t mask = (1u << bits) - 1;
    // Stale entries everywhere: the locks the stores use, with depths and moves.
    for (int32_t i = 0; i < table->EntryCount; ++i)
        table->Overwrite(i, TTEntry{uint32_t(i % 64), uint16_t(1 + i % 7), 5, 5, EXACT, 9});
    table->Clear();
    std::vector<TTEntry> model(size_t(table->EntryCount));
    std::mt19937         random(13);
    for (int round = 0; round < 6; ++round) {
        std::fill(model.begin(), model.end(), TTEntry{});
        // Few locks and a few homes near the end, so runs fill up, overflow and meet the last
        // entry.
        const int stores = round == 0 ? 0 : 40 * (round % 4) * (round % 4) + 20 * (round / 4);
        for (int i = 0; i < stores; ++i) {
            const uint32_t home = random() % 4 == 0 ? mask - random() % 4 : random() & mask;
            const uint64_t key  = Key(home, random() % 64);
            const int32_t  move = int32_t(random() % 400), depth = 1 + int32_t(random() % 30);
            table->Store(key, depth, move, -move, EXACT, round);
            TTEntry* target = &model[home];
            for (uint32_t k = 0; k < 8; ++k)
                if (model[home + k].Depth == 0 || model[home + k].Lock == uint32_t(key >> 32)) {
                    target = &model[home + k];
                    break;
                }
            *target = TTEntry{uint32_t(key >> 32), uint16_t(depth), int16_t(move), int16_t(-move),
                EXACT, uint8_t(round)};
        }
        for (int32_t i = 0; i < table->EntryCount; ++i) {
            const TTEntry entry = table->Read(i);
            ASSERT_EQ(entry.Depth, model[size_t(i)].Depth) << round << " " << i;
            if (model[size_t(i)].Depth != 0) {
                ASSERT_EQ(entry.Lock, model[size_t(i)].Lock) << round << " " << i;
                ASSERT_EQ(entry.Move, model[size_t(i)].Move) << round << " " << i;
            }
        }
        // Every home, with the lock stored there and with one never stored: the probe answers
        // as a walk of the model's run, also where it need not read the entries.
        for (uint32_t home = 0; home <= mask; ++home)
            for (const uint32_t lock : {model[home].Lock, uint32_t(64 + random() % 64)}) {
                int32_t want = -1;
                for (uint32_t k = 0; k < 8 && model[home + k].Depth != 0 && want < 0; ++k)
                    if (model[home + k].Lock == lock)
                        want = int32_t(home + k);
                ASSERT_EQ(IndexOf(*table, Key(home, lock)), want) << round << " " << home;
            }
        table->Clear();
        for (int32_t i = 0; i < table->EntryCount; ++i)
            ASSERT_EQ(table->Read(i).Depth, 0) << round << " " << i;
    }
}

// A new table reads as empty whatever its memory holds, and so does every table after Clear:
// every probe answers none, and a store goes to its home entry.
TEST(TranspositionTable, NewOrClearedTableIsEmptyWhateverItsMemoryHolds) {
    for (int32_t bits :
        {TranspositionTable::MIN_INDEX_BITS, TranspositionTable::MIN_INDEX_BITS + 1}) {
        std::unique_ptr<TranspositionTable> table(TranspositionTable::Create(bits));
        ASSERT_TRUE(table);
        const uint32_t lastHome = (1u << bits) - 1;
        for (const bool cleared : {false, true}) {
            // Full runs of the one lock probed below, every entry occupied.
            for (int32_t i = 0; i < table->EntryCount; ++i)
                table->Overwrite(i, TTEntry{7, 15, 1, 1, EXACT, 1});
            if (cleared)
                table->Clear();
            for (int32_t i = 0; i < table->EntryCount; ++i)
                ASSERT_EQ(table->Read(i).Depth, 0) << "entry " << i << " of " << table->EntryCount;
            for (const uint32_t home : {0u, 7u, 8u, lastHome - 7, lastHome}) {
                ASSERT_EQ(IndexOf(*table, Key(home, 7)), -1) << home;
                table->Store(Key(home, 8), 15, 2, 2, EXACT, 1);
                ASSERT_EQ(IndexOf(*table, Key(home, 8)), int32_t(home)) << home;
                table->Store(Key(home, 8), 17, 3, 3, EXACT, 1);
                ASSERT_EQ(IndexOf(*table, Key(home, 8)), int32_t(home)) << home;
                ASSERT_EQ(table->Read(int32_t(home)).Depth, 17) << home;
            }
            table->Clear();
        }
    }
}

// A table made smaller for a memory limit keeps the probing rules on its own index width.
TEST(TranspositionTable, SmallerTableKeepsTheRules) {
    constexpr int32_t                   bits = TranspositionTable::MIN_INDEX_BITS;
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create(bits));
    ASSERT_TRUE(table);
    const uint32_t lastHome = (1u << bits) - 1;
    EXPECT_EQ(table->EntryCount, int32_t(lastHome) + 8);
    // The key bits above the index width are ignored; the last run ends at the last entry.
    for (uint32_t k = 0; k < 8; ++k)
        table->Store(Key(lastHome, 500 + k), 15, 1, 1, EXACT, 1);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(IndexOf(*table, Key(lastHome, 500 + k)), int32_t(lastHome + k));
    EXPECT_EQ(table->Read(0).Depth, 0);

    EXPECT_EQ(TranspositionTable::Create(bits - 1), nullptr);
    EXPECT_EQ(TranspositionTable::Create(TranspositionTable::FULL_INDEX_BITS + 1), nullptr);
}

TEST(TranspositionTable, IndexBitsWithinAMemoryLimit) {
    const size_t full = TranspositionTable::EntryBytes(TranspositionTable::FULL_INDEX_BITS);
    EXPECT_EQ(full, 100'663'380u);

    struct Case {
        size_t  bytes;
        int32_t bits;
    } cases[] = {
        {full + 1, 23},
        {full, 23},
        {full - 1, 22},
        {TranspositionTable::EntryBytes(12), 12},
        {TranspositionTable::EntryBytes(12) - 1, 11},
        {TranspositionTable::EntryBytes(10) - 1, 9},
        {0, 9},
    };

    for (const Case& c : cases)
        EXPECT_EQ(TranspositionTable::IndexBitsWithin(c.bytes), c.bits) << c.bytes;
}

}  // namespace
}  // namespace pentad
