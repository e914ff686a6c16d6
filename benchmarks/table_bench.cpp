// Speed of the transposition table: probes of random positions in the full-size table, with and
// without fetching the entries first, and a clearing after a search-sized number of stores.

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "search/transposition_table.h"

namespace pentad {
namespace {

constexpr int KEY_NB = 1 << 16;

std::vector<uint64_t> RandomKeys(uint32_t seed) {
    std::mt19937_64       random(seed);
    std::vector<uint64_t> keys(KEY_NB);
    for (auto& key : keys)
        key = random();
    return keys;
}

// A full-size table with half of the keys stored.
std::unique_ptr<TranspositionTable> FilledTable(const std::vector<uint64_t>& keys) {
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    if (table)
        for (int i = 0; i < KEY_NB; i += 2)
            table->Store(keys[size_t(i)], 15, i % 400, 0, EXACT, 1);
    return table;
}

// Arg 0: each probe on its own, as a child finds the table; arg 1: the entries of the next eight
// probes fetched first, as the node search does for its candidates.
void Probe(benchmark::State& state) {
    const auto keys  = RandomKeys(1);
    const auto table = FilledTable(keys);
    if (!table)
        return state.SkipWithError("no memory for the table");
    const bool prefetch = state.range(0) != 0;
    size_t     i        = 0;
    TTEntry    found;
    for (auto _ : state) {
        if (prefetch && i % 8 == 0)
            for (size_t k = 0; k < 8; ++k)
                table->Prefetch(keys[(i + k) % KEY_NB]);
        benchmark::DoNotOptimize(table->Probe(keys[i % KEY_NB], found));
        benchmark::DoNotOptimize(found);
        ++i;
    }
}

// Clearing after as many stores as a quick bench position makes.
void ClearAfterStores(benchmark::State& state) {
    const auto                          keys = RandomKeys(2);
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create());
    if (!table)
        return state.SkipWithError("no memory for the table");
    const int stores = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < stores; ++i)
            table->Store(keys[size_t(i) % KEY_NB], 15, 1, 0, EXACT, 1);
        state.ResumeTiming();
        table->Clear();
    }
}

BENCHMARK(Probe)->Arg(0)->Arg(1);
BENCHMARK(ClearAfterStores)->Arg(10'000)->Arg(60'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pentad
