#pragma once
// The results file of the solve step: one line per solved position, appended as positions are
// solved, so that a stopped solve loses at most the positions in progress.
//
//     admitted 8,8 7,7 -> 9,7 book 9,7 cpu_ms 5120
//     rejected 8,8 8,7 -> 9,6 book 9,7 cpu_ms 4980
//
// The stones in canonical order, "->" the move of the search without a book, "book" the move the
// engine plays with the book hit ("none" for a move off the frame or no hit), the processor time
// of both searches. "#" starts a comment.

#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book_builder/solve.h"

namespace pentad::book_builder {

// The results by the text of their stones (FormatStones).
using Solutions = std::map<std::string, Solution>;

std::string FormatSolution(const Solution& solution);

// False for a line that is no result (a comment, or a line cut short by a stopped solve).
bool ParseSolution(std::string_view line, Solution& solution);

// The results of a file; a position solved twice keeps its first result.
Solutions ReadSolutions(std::istream& in);

// The positions without a result, in their order.
std::vector<FrameStones> PendingPositions(
    const std::vector<FrameStones>& positions, const Solutions& solved);

}  // namespace pentad::book_builder
