#pragma once
// Positions for the analysis tests: drawn for Black to move and exchanged for White, random
// positions, and the request record the scan needs.

#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>

#include "analysis/analysis_frame.h"
#include "board/stones.h"
#include "driver/engine_setup.h"
#include "support/test_position.h"

namespace pentad::test {

// The caller's buffers the request points at.
struct RequestBuffers {
    int16_t  candidates[CANDIDATE_CAPACITY];
    uint16_t counters[3];
};

// The request of a node; the budget classes are those the root search fills in.
inline void SetRequest(Engine& e, RequestBuffers& buffers, Colour side, int ply, int budget) {
    std::memset(&buffers, 0, sizeof buffers);
    e.Request         = AnalysisRequest{side, budget, ply, buffers.candidates, buffers.counters, 0};
    int32_t threshold = 10;
    for (int k = 0; k < BUDGET_CLASS_NB; ++k) {
        threshold *= e.BudgetBase;
        e.BudgetThresholds[k] = threshold;
    }
}

// Start and scan for the side to move; true when the scan stopped at an own five point.
template<Colour Us>
bool StartAndScan(Engine& e, RequestBuffers& buffers, int ply = 3, int budget = 1000) {
    SetRequest(e, buffers, Us, ply, budget);
    StartAnalysis<Us>(e);
    return ScanCells<Us>(e);
}

// An engine holding the position of a board text (X Black, O White, anything else empty).
inline std::unique_ptr<Engine> EngineWithText(const char* boardText) {
    auto e = StartedEngine();
    if (!e)
        return e;
    std::memcpy(e->BoardText, boardText, CELL_NB);
    PlaceBoardText(*e);
    return e;
}

// The drawn position for Black to move; for White, the same with the colours exchanged, so the
// expectations of a drawn case hold for both sides to move.
template<Colour Us>
std::unique_ptr<Engine> PositionFor(std::initializer_list<const char*> rows) {
    auto drawn = EngineWithRows(rows);
    if (!drawn || Us == BLACK)
        return drawn;
    char text[CELL_NB];
    std::memcpy(text, drawn->BoardText, CELL_NB);
    ExchangeColours(text);
    return EngineWithText(text);
}

// The stones of a board text put on an engine in increasing cell order, and taken off again in
// reverse order when the object goes: one started engine serves many random positions.
class PlacedStones {
public:
    PlacedStones(Engine& e, const char* boardText) : e_(e) {
        for (int cell = 0; cell < CELL_NB; ++cell)
            if (boardText[cell] == 'X' || boardText[cell] == 'O') {
                PlaceStone(e_, CellIndex(cell), boardText[cell] == 'X' ? BLACK : WHITE);
                cells_[count_++] = CellIndex(cell);
            }
    }

    ~PlacedStones() {
        while (count_ > 0)
            RemoveStone(e_, cells_[--count_]);
    }

    PlacedStones(const PlacedStones&)            = delete;
    PlacedStones& operator=(const PlacedStones&) = delete;

private:
    Engine&   e_;
    CellIndex cells_[CELL_NB];
    int       count_ = 0;
};

// A random board text: each cell Black, White or empty, stones denser towards the centre so
// that threats of every kind occur.
inline void RandomBoardText(std::mt19937& rng, char* text, int percent) {
    std::uniform_int_distribution<int> roll(0, 99);
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const int dx = XOf(cell) - 10, dy = YOf(cell) - 10;
        const int p = dx * dx + dy * dy < 36 ? percent + 10 : percent;
        text[cell]  = roll(rng) >= p ? '-' : roll(rng) % 2 ? 'X' : 'O';
    }
}

}  // namespace pentad::test
