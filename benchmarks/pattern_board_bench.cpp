// Speed of the pattern search's inner operations on a mid-game position: a stone put and taken on
// the lean board, a node's moves, its static value, and a search to a fixed depth.

#include <benchmark/benchmark.h>
#include <memory>

#include "pvs/evaluate.h"
#include "pvs/node_moves.h"
#include "pvs/pattern_position.h"
#include "pvs/pattern_search.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace pentad {
namespace {

// A middle game of real play (Black first), no side with a threat to answer.
constexpr int MID_GAME[][2] = {{9, 9}, {10, 10}, {11, 8}, {8, 11}, {12, 11}, {7, 8}, {9, 12},
    {13, 9}, {6, 10}, {11, 12}, {12, 7}, {8, 7}, {10, 13}, {14, 10}};

PatternBoard MidGameBoard() {
    PatternBoard board;
    board.Reset(BOARD_SIZE);
    for (const auto& stone : MID_GAME)
        board.Put(CellOf(stone[0], stone[1]));
    return board;
}

void PatternPutAndTake(benchmark::State& state) {
    PatternBoard board = MidGameBoard();
    int          cells[64];
    int          n = 0;
    board.Candidates().ForEach([&](int cell) {
        if (n < 64)
            cells[n++] = cell;
    });
    int i = 0;
    for (auto _ : state) {
        board.Put(cells[i]);
        board.Take();
        i = i + 1 == n ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(board.Key());
}

BENCHMARK(PatternPutAndTake);

void PatternNodeMoves(benchmark::State& state) {
    PatternBoard board = MidGameBoard();
    MoveList     list;
    for (auto _ : state) {
        GenerateMoves(board, list);
        benchmark::DoNotOptimize(list.count);
    }
}

BENCHMARK(PatternNodeMoves);

void PatternEvaluate(benchmark::State& state) {
    const PatternBoard board = MidGameBoard();
    for (auto _ : state)
        benchmark::DoNotOptimize(Evaluate(board));
}

BENCHMARK(PatternEvaluate);

// A search to depth 8 on a fresh table each time; the nodes a second are its speed.
void PatternSearchToDepth(benchmark::State& state) {
    const PatternBoard                  board = MidGameBoard();
    std::unique_ptr<TranspositionTable> table(TranspositionTable::Create(20));
    PatternSearch                       search(int(state.range(0)));
    ManualClock                         clock;
    PatternLimits                       limits;
    limits.maxDepth = 8;
    uint64_t nodes  = 0;
    for (auto _ : state)
        nodes += search.Search(board, *table, clock, limits).report.nodes;
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(PatternSearchToDepth)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pentad
