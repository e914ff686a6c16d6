#pragma once
// What a picture of one pentad-analyse run shows, taken from the results the run printed.

#include <cstdint>
#include <optional>
#include <vector>

#include "board/engine.h"

namespace pentad {

struct PictureCandidate {
    CellIndex cell;
    uint16_t  score;  // the ordering score of row 0 of MoveScore
};

struct PictureIteration {
    int64_t                budget;
    int32_t                depth;
    std::optional<int32_t> score;  // none when the clock stopped it before any root move ended
    int32_t                elapsedMs;
    uint64_t               analysed;
    bool                   complete;  // ended before the deadline, so its line was not cut short
    std::vector<CellIndex> line;
};

// How strong a threat-list cell is for one colour; the weaker lists are not marked.
enum class ThreatKind : uint8_t {
    NONE,
    THREE,
    FOUR,
    FIVE
};

struct RunPicture {
    int32_t boardSize       = BOARD_SIZE;  // the board is its top-left corner of the numbering
    int32_t stones[CELL_NB] = {};
    Colour  side            = BLACK;  // to move
    int32_t moveNumber      = 0;
    int64_t analysisBudget  = 0;  // of the root analysis; unused after a search
    bool    searched        = false;
    int32_t deadlineMs      = 0;   // on the run's clock, after a search
    int32_t chosenMove      = -1;  // -1 when nothing was chosen

    // In rank order: the order of the ordering scores (highest first, ties to the lower cell),
    // which is the order in which the first iteration searches them.
    std::vector<PictureCandidate> candidates;
    bool                          win    = false;  // candidate 1 wins by force
    bool                          scored = false;  // the scores above were written

    bool       threatsKnown                = false;
    ThreatKind threats[COLOUR_NB][CELL_NB] = {};  // by colour, the strongest list of each cell

    std::vector<PictureIteration> iterations;
};

// The board size, the stones and the side to move.
void AddPosition(RunPicture& picture, const Engine& e);

// `count` candidate cells, ranked by row 0 of MoveScore when `scored`, else in the given order.
void AddCandidates(
    RunPicture& picture, const Engine& e, const int16_t* cells, int count, bool scored);

// The threat lists as the last analysis left them; it must be the root's.
void AddThreatLists(RunPicture& picture, const Engine& e);

// One finished iteration of the search, with the best line as it stands.
void AddIteration(
    RunPicture& picture, const Engine& e, int64_t budget, int32_t depth, int32_t elapsedMs);

// The line to draw: of the last iteration that ended before the deadline, else of the last one.
const PictureIteration* LineIteration(const RunPicture& picture);

}  // namespace pentad
