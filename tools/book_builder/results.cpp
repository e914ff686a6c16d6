// The results file of the solve step.

#include "book_builder/results.h"

#include <algorithm>
#include <charconv>

#include "book/book_text.h"

namespace pentad::book_builder {

namespace {

// Writes and reads the result lines and uses them to tell which positions are still unsolved.
// FormatSolution and ParseSolution share these words, so changing one makes existing results files
// unreadable. Results are keyed by the canonical stone text, which PendingPositions rebuilds for
// each lookup.
const char* const ADMITTED = "admitted";
const char* const REJECTED = "rejected";
const char* const NO_MOVE  = "none";

std::string FormatMove(uint8_t point) { return point ? FormatBookPoint(point) : NO_MOVE; }

// "none" succeeds with point 0, the same value FormatMove turns back into "none".
bool ParseMove(std::string_view token, uint8_t& point) {
    point = 0;
    return token == NO_MOVE || ParseBookPoint(token, point).empty();
}

}  // namespace

std::string FormatSolution(const Solution& s) {
    return std::string(s.admitted ? ADMITTED : REJECTED) + " " + FormatStones(s.stones) + " -> "
         + FormatMove(s.searched) + " book " + FormatMove(s.bookMove) + " cpu_ms "
         + std::to_string(s.cpuMs);
}

// On false, `s` may be partly filled, so callers must not use it.
bool ParseSolution(std::string_view line, Solution& s) {
    const auto tokens = LineTokens(line.substr(0, line.find('#')));
    // The stone count varies, so the fixed fields are found from the arrow: exactly six tokens
    // from it to the end, and at least one stone between verdict and arrow makes eight.
    const auto arrow  = std::find(tokens.begin(), tokens.end(), "->");
    // verdict, stones, "->", move, "book", move, "cpu_ms", time
    if (tokens.size() < 8 || arrow == tokens.end() || tokens.end() - arrow != 6
        || (tokens[0] != ADMITTED && tokens[0] != REJECTED) || arrow[2] != "book"
        || arrow[4] != "cpu_ms")
        return false;
    std::string stones;
    for (auto it = tokens.begin() + 1; it != arrow; ++it)
        stones += std::string(*it) + " ";
    const auto time = arrow[5];
    if (!ParseStones(stones, s.stones) || !ParseMove(arrow[1], s.searched)
        || !ParseMove(arrow[3], s.bookMove)
        || std::from_chars(time.data(), time.data() + time.size(), s.cpuMs).ptr
               != time.data() + time.size())
        return false;
    s.admitted = tokens[0] == ADMITTED;
    // An admitted position names one move twice; anything else is a damaged line.
    return !s.admitted || (s.searched && s.searched == s.bookMove);
}

// A stream that could not be opened yields an empty map, and lines that do not parse are passed
// over silently.
Solutions ReadSolutions(std::istream& in) {
    Solutions   solved;
    std::string line;
    while (std::getline(in, line)) {
        Solution solution;
        if (ParseSolution(line, solution))
            solved.try_emplace(FormatStones(solution.stones), solution);
    }
    return solved;
}

std::vector<FrameStones> PendingPositions(
    const std::vector<FrameStones>& positions, const Solutions& solved) {
    std::vector<FrameStones> pending;
    // A position listed twice in the input stays listed twice while unsolved.
    for (const auto& stones : positions)
        if (!solved.count(FormatStones(stones)))
            pending.push_back(stones);
    return pending;
}

}  // namespace pentad::book_builder
