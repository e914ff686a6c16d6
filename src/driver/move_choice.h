#pragma once
// The move choice of one turn, shared by both protocols: from the position in BoardText to the cell
// the engine plays.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "board/engine.h"
#include "search/iterative_deepening.h"

namespace pentad {

enum class ChoiceStatus {
    OK,
    NO_PATTERN_TABLES,  // the built-in tables are missing
    BOARD_FULL,
    NO_TABLE,  // a position with stones needs the transposition table
    NO_MOVE,   // the search answered no empty cell (never expected)
};

// What the search did for the move, for the managers' messages. Zero for the drawn first move.
struct SearchSummary {
    int32_t iterations = 0;
    int32_t depthLimit = 0;  // of the last iteration that ran
    // Of the chosen move, from the engine's point of view: the score of the last iteration that
    // searched a root move to its end; none when no iteration did.
    std::optional<int32_t> score;
    uint64_t               positions = 0;  // positions analysed
    int32_t                elapsedMs = 0;  // on the engine's clock at the end of the last iteration
    bool                   bookHit   = false;
};

// The first move of a game lies in a square of FIRST_MOVE_REGION x FIRST_MOVE_REGION cells in the
// middle of the board: rows and columns 7..12 on 20 x 20, and on an odd size the one cell nearer
// the top left (4..9 on 15 x 15).
constexpr int FIRST_MOVE_REGION = 6;

constexpr int FirstMoveRegionStart(int boardSize) { return (boardSize - FIRST_MOVE_REGION) / 2; }

struct MoveChoice {
    ChoiceStatus  status = ChoiceStatus::OK;
    int           move   = -1;
    SearchSummary summary;
};

// Starts the engine, places the stones of BoardText ("X" the first player's) and chooses the move:
// on the empty board a random cell near the centre, otherwise the opening rules and the search
// within the time the engine's limits give. The engine must be fresh with its seed set and its
// time limits, Table and clock in place. The observer sees every iteration.
MoveChoice ChooseMove(Engine& e, IterationObserver observer = nullptr, void* context = nullptr);

// The same with the given book block in place of the built-in one (null: no book), for the book
// builder, which must search a position as if the book did not know it, or knew it alone.
MoveChoice ChooseMoveWithBook(Engine& e,
    const uint8_t*                    book,
    size_t                            bookSize,
    IterationObserver                 observer = nullptr,
    void*                             context  = nullptr);

// What every move choice does before its search: starts the engine with the book, places the
// stones and draws the first move of a game. True when a search must choose the move; otherwise
// `choice` holds the drawn move or what stops the choice.
bool PrepareMoveChoice(Engine& e, const uint8_t* book, size_t bookSize, MoveChoice& choice);

}  // namespace pentad
