#pragma once
// What managers and people read about a search, in the words the managers look for: `key value`
// pairs separated by blanks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/engine.h"

namespace pentad {

struct ThreatReport;
struct PatternReport;

struct SearchFigures {
    int32_t                depth = 0;      // depth limit
    std::optional<int32_t> score;          // none when no root move was searched to its end
    uint64_t               positions = 0;  // positions analysed
    int32_t                elapsedMs = 0;
};

// "depth 19 ev 35 nd 41233 sp 412330 tm 100": the depth limit, the score ("ev none" without
// one), the positions analysed, positions per second and milliseconds.
std::string FormatSearchFigures(const SearchFigures& figures);

// One iteration as the pipe's MESSAGE line (without the word MESSAGE) and pentad-analyse print
// it: the figures, then "pv" and the best line as x,y moves, and a note in brackets when the clock
// stopped the iteration or a claimed win was checked.
std::string FormatIteration(const Engine& e, int32_t depth, int32_t elapsedMs);

// One iteration of the pattern search in the same words: the figures, then "pv" and its line.
std::string FormatPatternIteration(const PatternReport& report);

// The one line of a move the root analysis decided alone: why, then the figures and the move.
std::string FormatDecidedMove(const Engine& e, int32_t elapsedMs);

// " x,y x,y ...": entries 1..length of a line of cells.
std::string FormatLine(const int16_t* line, int length);

// The one line of a win the threat solver proved: how, its length, the score and the line.
std::string FormatThreatWin(const Engine& e, int32_t elapsedMs);

// What the threat checks of the last move found beside the move itself: the opponent's forced
// win and the moves kept against it, a move given up because it left the opponent one, and the
// solver's positions and time. Empty without threat checks.
std::vector<std::string> FormatThreatNotes(const Engine& e);
// The same from a report, `bestLine` the line played.
std::vector<std::string> FormatThreatNotes(const ThreatReport& r, const int16_t* bestLine);

}  // namespace pentad
