#pragma once
// The progress line of a solve: positions done, admitted, rate and time left.

#include <cstddef>
#include <string>

namespace pentad::book_builder {

class SolveProgress {
public:
    // The counts in the results file when the solve starts, and the positions still to solve.
    SolveProgress(size_t solvedBefore, size_t admittedBefore, size_t pending);

    void Add(bool admitted);

    // "solved 130 of 2400 (10 this run), admitted 52, 4.2 positions/min, about 8 h 55 min left"
    std::string Line(double elapsedSeconds) const;

private:
    size_t solved, admitted, total, thisRun = 0;
};

}  // namespace pentad::book_builder
