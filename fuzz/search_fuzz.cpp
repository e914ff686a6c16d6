// Fuzz target: the move choice on any position whose stone counts could come from a game (any
// stones of both colours, up to a full board), searched with a small fixed schedule. The answer
// must be an empty cell, or the full-board failure; the search must leave the board, the line
// codes, the scores, the windows and the key exactly as it found them.
//
// Input: byte 0 seeds the generator and sets the schedule (twice its value in child searches);
// then two bits per cell, in cell order: 1 Black, 2 White, 0 and 3 empty. Surplus stones of one
// colour turn into the other's until Black has as many stones as White or one more.

#include <memory>

#include "board/position_oracle.h"
#include "board/random.h"
#include "driver/engine_setup.h"
#include "driver/move_choice.h"
#include "fuzz_check.h"
#include "search/clock.h"
#include "search/transposition_table.h"

namespace {

using namespace pentad;

// Reads 0 for a given number of reads, then a time far past any deadline. The search reads the
// clock after each child search, so the schedule is one iteration cut after that many child
// searches (the whole first iteration when it needs fewer): fixed by the count, not by the speed
// of the machine, and short enough for many runs a second.
struct CountingClock : Clock {
    int32_t Milliseconds() override { return ++reads > limit ? 1'000'000'000 : 0; }

    int32_t limit = 0;
    int32_t reads = 0;
};

TranspositionTable* SmallTable() {
    static TranspositionTable* table =
        TranspositionTable::Create(TranspositionTable::MIN_INDEX_BITS);
    FUZZ_CHECK(table, "no transposition table");
    return table;
}

// Decodes the position into BoardText with counts that alternate play can reach.
void DrawPosition(char* boardText, const uint8_t* data, size_t size) {
    int counts[3] = {0, 0, 0};
    for (int cell = 0; cell < CELL_NB; ++cell) {
        const size_t byte  = size_t(cell) / 4;
        int          stone = byte < size ? (data[byte] >> (2 * (cell % 4))) & 3 : 0;
        stone              = stone == 3 ? 0 : stone;
        boardText[cell]    = stone == BLACK ? 'X' : stone == WHITE ? 'O' : '-';
        ++counts[stone];
    }
    for (int cell = CELL_NB - 1; cell >= 0; --cell) {
        if (counts[BLACK] > counts[WHITE] + 1 && boardText[cell] == 'X') {
            boardText[cell] = 'O';
            --counts[BLACK], ++counts[WHITE];
        } else if (counts[WHITE] > counts[BLACK] && boardText[cell] == 'O') {
            boardText[cell] = 'X';
            --counts[WHITE], ++counts[BLACK];
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    CountingClock clock;
    clock.limit = 2 * data[0];

    auto e = std::make_unique<Engine>();
    SetRandomSeed(*e, data[0]);
    DrawPosition(e->BoardText, data + 1, size - 1);
    e->MoveLimitMs          = 1'000'000'000;
    e->MatchTimeLeft        = 1'000'000'000;
    e->Table                = SmallTable();
    e->RunClockSource       = &clock;
    const MoveChoice choice = ChooseMove(*e);

    // The same position placed on a second engine with the same seed (so the same keys), never
    // searched.
    auto placed = std::make_unique<Engine>();
    SetRandomSeed(*placed, data[0]);
    std::copy(std::begin(e->BoardText), std::end(e->BoardText), placed->BoardText);
    FUZZ_CHECK(StartEngine(*placed), "the engine does not start");
    PlaceBoardText(*placed);
    const bool full = placed->MoveNumber == CELL_NB + 1;

    if (full)
        FUZZ_CHECK(choice.status == ChoiceStatus::BOARD_FULL, "a full board is not refused");
    else
        FUZZ_CHECK(choice.status == ChoiceStatus::OK && choice.move >= 0 && choice.move < CELL_NB
                       && placed->Board[choice.move] == EMPTY,
            "the answer is not an empty cell");
    FUZZ_CHECK(
        test::CompareSnapshots(test::PositionSnapshot(*e), test::PositionSnapshot(*placed), true)
            .empty(),
        "the search changed the position");
    FUZZ_CHECK(test::CheckAgainstBoard(*e).empty(), "incremental state differs from the board");
    return 0;
}
