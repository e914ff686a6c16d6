// Speed of the threat solver: positions a second and the time to a proof, on positions of games
// between strong engines where the side to move has a forced win.

#include <benchmark/benchmark.h>
#include <memory>

#include "board/random.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "threats/threat_solver.h"

namespace pentad {
namespace {

// Stones as x,y in game order, Black first; the side to move has a forced win.
const char* const WIN_POSITIONS[] = {
    // Won by fours and threes in 21 plies.
    "9,7 8,9 11,12 10,8 10,7 9,6 8,8 7,9 6,9 7,7 7,10 7,6 5,8 4,7 7,8 6,8 5,10 4,11 5,7 5,9 8,6 "
    "6,5 5,4 5,6 7,4",
    // Five stones: the win lies far ahead.
    "9,10 8,12 12,7 7,11 9,13",
};

std::unique_ptr<Engine> EngineFromStones(const char* stones) {
    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, 1);
    if (!StartEngine(*e))
        return nullptr;
    PlaceStoneList(*e, stones);
    return e;
}

void Solve(benchmark::State& state, ThreatMode mode) {
    auto e      = EngineFromStones(WIN_POSITIONS[state.range(0)]);
    auto solver = std::make_unique<ThreatSolver>();
    int  stones = 0;
    for (int cell = 0; cell < CELL_NB; ++cell)
        stones += e->Board[cell] == BLACK || e->Board[cell] == WHITE;
    const Colour side = stones % 2 == 0 ? BLACK : WHITE;
    ThreatLimits limits;
    limits.nodes        = 500'000;
    limits.depth        = mode == ThreatMode::FOURS ? 30 : 12;
    limits.nearbyThrees = true;
    uint64_t nodes = 0, wins = 0;
    for (auto _ : state) {
        solver->NewSearch();
        const ThreatResult result = solver->Solve(*e, side, mode, limits);
        nodes += result.nodes;
        wins += result.status == ThreatStatus::WIN;
    }
    state.counters["positions/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
    state.counters["proven"]      = double(wins) / double(state.iterations());
}

void BM_ThreatSolverFours(benchmark::State& state) { Solve(state, ThreatMode::FOURS); }

void BM_ThreatSolverThrees(benchmark::State& state) { Solve(state, ThreatMode::FOURS_AND_THREES); }

BENCHMARK(BM_ThreatSolverFours)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreatSolverThrees)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pentad
