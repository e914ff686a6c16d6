// Speed of the analysis on a quiet mid-game position: the classification scan, the evaluation
// sampling (widening and markings), the top-four valuation, both as a sampled leaf runs them, the
// picker alone, and the collection of the marks into the candidate list.

#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstring>
#include <memory>

#include "analysis/analysis_frame.h"
#include "analysis/sampling.h"
#include "bench_position.h"
#include "board/stones.h"

namespace pentad {
namespace {

// Twenty stones in a quiet node for Black: fours and open threes on both sides, no stronger
// threat, so the analysis samples it. The scan classifies 52 cells: no widening.
// clang-format off
const char* const QuietMidGame[] = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "............o.......",
    "............o.......",
    "............x.......",
    ".......ox.x.ox......",
    ".........x.o........",
    "........x...x.......",
    ".......o.o.x.o......",
    "........x.o.o.......",
};

// Ten stones, also quiet: the scan classifies 28 cells and the widening runs three cycles.
const char* const EarlyGame[] = {
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "..........o.ox......",
    "...........o........",
    ".........ox.x.......",
    "..........x.........",
    ".........x.o........",
};

// clang-format on

// An engine after the scan of the side to move, with everything the sampling changes saved so
// that each iteration starts from the same state.
struct SampledNode {
    std::unique_ptr<Engine> e;
    int16_t                 candidates[CANDIDATE_CAPACITY];
    uint16_t                counters[3];
    int16_t                 listCounts[THREAT_LIST_NB];
    int32_t                 scanned;
    int16_t                 marks[CELL_NB + 1];

    template<Colour Us, size_t N>
    bool Prepare(const char* const (&rows)[N]) {
        e = bench::EngineFromRows(rows);
        if (!e)
            return false;
        Engine& x     = *e;
        x.Request     = AnalysisRequest{Us, 5, 3, candidates, counters, 0};
        x.SamplingCap = 24;
        StartAnalysis<Us>(x);
        if (ScanCells<Us>(x))
            return false;
        for (int list = 0; list < THREAT_LIST_NB; ++list)
            listCounts[list] = x.ThreatLists[list][0];
        scanned = x.ScannedCells[0];
        return true;
    }

    // Prepare, or mark the benchmark as skipped when the position cannot be set up.
    template<Colour Us, size_t N>
    bool PrepareOrSkip(benchmark::State& state, const char* const (&rows)[N]) {
        if (Prepare<Us>(rows))
            return true;
        state.SkipWithError("position not ready");
        return false;
    }

    // Runs the candidate sampling once and keeps the marks it leaves, for RestoreMarks.
    template<Colour Us>
    void SampleAndKeepMarks() {
        Restore();
        SampleCandidates<Us>(*e);
        std::memcpy(marks, e->CandidateMark, sizeof marks);
    }

    void RestoreMarks() { std::memcpy(e->CandidateMark, marks, sizeof marks); }

    // The state the analysis hands to the sampling: the scan's lists, no marks.
    void Restore() {
        Engine& x = *e;
        for (int list = 0; list < THREAT_LIST_NB; ++list)
            x.ThreatLists[list][0] = listCounts[list];
        x.ScannedCells[0] = scanned;
        std::memset(x.CandidateMark, 0, sizeof x.CandidateMark);
        std::memset(x.DefenceShare, 0, sizeof x.DefenceShare);
    }
};

// A sampled leaf as the analysis runs it: the candidate sampling, then the top-four valuation.
template<Colour Us, const auto& Rows>
void SampledLeafOf(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, Rows))
        return;
    for (auto _ : state) {
        node.Restore();
        SampleCandidates<Us>(*node.e);
        TopFourSample<Us>(*node.e);
        benchmark::DoNotOptimize(node.e->NodeValue);
    }
    state.counters["scanned"] = node.scanned;
    state.counters["widened"] = node.e->ScannedCells[0];
}

template<Colour Us>
void SampledLeaf(benchmark::State& state) {
    SampledLeafOf<Us, QuietMidGame>(state);
}

void SampledLeafEarly(benchmark::State& state) { SampledLeafOf<BLACK, EarlyGame>(state); }

template<Colour Us>
void CandidateSampling(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, QuietMidGame))
        return;
    for (auto _ : state) {
        node.Restore();
        SampleCandidates<Us>(*node.e);
        benchmark::DoNotOptimize(node.e->CandidateMark);
    }
}

template<Colour Us>
void TopFourValuation(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, QuietMidGame))
        return;
    node.SampleAndKeepMarks<Us>();
    for (auto _ : state) {
        node.RestoreMarks();
        TopFourSample<Us>(*node.e);
        benchmark::DoNotOptimize(node.e->NodeValue);
    }
}

void PickerPass(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<BLACK>(state, QuietMidGame))
        return;
    for (auto _ : state) {
        PickTopFour(*node.e, node.e->CellScoreBlack);
        benchmark::DoNotOptimize(node.e->TopFourCells);
    }
}

// The classification scan over the 400 cells, profiles cached (as for most cells in the search).
template<Colour Us>
void ClassificationScan(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, QuietMidGame))
        return;
    for (auto _ : state) {
        StartAnalysis<Us>(*node.e);
        benchmark::DoNotOptimize(ScanCells<Us>(*node.e));
    }
}

// The scan after a stone was put and taken off among the stones, as between two siblings in the
// search: the neighbours' profiles are stale and the scan recomputes those of the cells it
// classifies.
template<Colour Us>
void ClassificationScanAfterMove(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, QuietMidGame))
        return;
    Engine&         e    = *node.e;
    const CellIndex near = CellOf(10, 12);
    if (e.Board[near] != EMPTY)
        return state.SkipWithError("the cell is taken");
    for (auto _ : state) {
        PlaceStone(e, near, Us);
        RemoveStone(e, near);
        StartAnalysis<Us>(e);
        benchmark::DoNotOptimize(ScanCells<Us>(e));
    }
}

// The collection of the marks the candidate sampling leaves into Candidates and MoveScore.
template<Colour Us>
void Collection(benchmark::State& state) {
    SampledNode node;
    if (!node.PrepareOrSkip<Us>(state, QuietMidGame))
        return;
    node.SampleAndKeepMarks<Us>();
    for (auto _ : state) {
        node.RestoreMarks();
        node.candidates[0] = 0;
        CollectCandidates<Us>(*node.e);
        benchmark::DoNotOptimize(node.candidates);
    }
    state.counters["candidates"] = node.candidates[0];
}

BENCHMARK(ClassificationScan<BLACK>);
BENCHMARK(ClassificationScan<WHITE>);
BENCHMARK(ClassificationScanAfterMove<BLACK>);
BENCHMARK(Collection<BLACK>);
BENCHMARK(SampledLeaf<BLACK>);
BENCHMARK(SampledLeaf<WHITE>);
BENCHMARK(SampledLeafEarly);
BENCHMARK(CandidateSampling<BLACK>);
BENCHMARK(TopFourValuation<BLACK>);
BENCHMARK(PickerPass);

}  // namespace
}  // namespace pentad
