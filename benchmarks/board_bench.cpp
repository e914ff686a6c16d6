// Speed of the innermost board operations on a mid-game position: a full put/take-off pair, a
// trial pair, one profile recomputation and a batch of them.

#include <benchmark/benchmark.h>
#include <memory>

#include "bench_position.h"
#include "board/stones.h"
#include "patterns/cell_summary.h"

namespace pentad {
namespace {

// clang-format off
const char* const MidGame[] = {
    "....................",
    "....................",
    "....................",
    "....................",
    "......o.............",
    ".......x..o.........",
    "......oxxo..........",
    ".....xoooxx.........",
    "......xxoxo.........",
    ".....o.xoxo.x.......",
    "......xo.o.o........",
    ".......x.x..........",
    "......o.............",
};

// clang-format on

// The empty cells of the busy area, where the search makes its moves.
int BusyCells(const Engine& e, CellIndex (&cells)[64]) {
    int n = 0;
    for (int y = 3; y <= 13 && n < 64; ++y)
        for (int x = 3; x <= 14 && n < 64; ++x)
            if (e.Board[y * 20 + x] == 0)
                cells[n++] = CellIndex(y * 20 + x);
    return n;
}

void PlaceAndRemove(benchmark::State& state) {
    auto e = bench::EngineFromRows(MidGame);
    if (!e)
        return state.SkipWithError("pattern tables missing");
    CellIndex cells[64];
    const int n = BusyCells(*e, cells);
    int       i = 0;
    for (auto _ : state) {
        const CellIndex c = cells[i];
        PlaceStone(*e, c, 1 + (i & 1));
        RemoveStone(*e, c);
        i = i + 1 == n ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(e->PositionKey);
}

BENCHMARK(PlaceAndRemove);

void TrialPair(benchmark::State& state) {
    auto e = bench::EngineFromRows(MidGame);
    if (!e)
        return state.SkipWithError("pattern tables missing");
    CellIndex cells[64];
    const int n = BusyCells(*e, cells);
    int       i = 0;
    for (auto _ : state) {
        const CellIndex c = cells[i];
        AddTrial<BLACK>(*e, c);
        e->Board[c] = BLACK;
        RemoveTrial<BLACK>(*e, c);
        e->Board[c] = EMPTY;
        i           = i + 1 == n ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(e->LineCodeBlack[cells[0]][0]);
}

BENCHMARK(TrialPair);

void ProfileRecompute(benchmark::State& state) {
    auto e = bench::EngineFromRows(MidGame);
    if (!e)
        return state.SkipWithError("pattern tables missing");
    CellIndex cells[64];
    const int n = BusyCells(*e, cells);
    int       i = 0;
    for (auto _ : state) {
        ProfileBlack(*e, cells[i]);
        benchmark::DoNotOptimize(e->BlackProfile[cells[i]]);
        i = i + 1 == n ? 0 : i + 1;
    }
}

BENCHMARK(ProfileRecompute);

// A batch of PROFILE_BATCH profiles recomputed side by side, as the scan renews stale ones; the
// time is per batch.
void ProfileBatchRecompute(benchmark::State& state) {
    auto e = bench::EngineFromRows(MidGame);
    if (!e)
        return state.SkipWithError("pattern tables missing");
    CellIndex cells[64];
    const int n = BusyCells(*e, cells);
    if (n < PROFILE_BATCH)
        return state.SkipWithError("too few cells near the stones");
    int32_t batch[64];
    for (int i = 0; i < n; ++i)
        batch[i] = cells[i];
    int i = 0;
    for (auto _ : state) {
        ComputeProfiles<BLACK>(*e, batch + i, PROFILE_BATCH);
        benchmark::DoNotOptimize(e->BlackProfile[batch[i]]);
        i = i + 2 * PROFILE_BATCH > n ? 0 : i + PROFILE_BATCH;
    }
}

BENCHMARK(ProfileBatchRecompute);

}  // namespace
}  // namespace pentad
