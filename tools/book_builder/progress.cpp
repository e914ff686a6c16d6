// The progress line of a solve.

#include "book_builder/progress.h"

#include <cstdio>

namespace pentad::book_builder {

// Keeps running counts for a solve and turns them into a status line. The total is fixed at the
// start, while Add moves the counts that Line reads.
SolveProgress::SolveProgress(size_t solvedBefore, size_t admittedBefore, size_t pending) :
    solved(solvedBefore), admitted(admittedBefore), total(solvedBefore + pending) { }

void SolveProgress::Add(bool wasAdmitted) {
    ++solved;
    ++thisRun;
    admitted += wasAdmitted;
}

std::string SolveProgress::Line(double elapsedSeconds) const {
    char         text[160];
    // Only this run's results count towards the rate, as the elapsed time covers no earlier run.
    const double perMinute = elapsedSeconds > 0 ? thisRun * 60.0 / elapsedSeconds : 0;
    // Unsigned subtraction would wrap if more results arrive than were pending.
    const size_t left      = total > solved ? total - solved : 0;
    int          written   = std::snprintf(text, sizeof text,
                   "solved %zu of %zu (%zu this run), admitted %zu, %.1f positions/min", solved, total,
                   thisRun, admitted, perMinute);
    if (perMinute > 0) {
        // Rounds to the nearest minute: 90 left at 4 a minute is 22.5, shown as 0 h 23 min.
        const long minutes = long(left / perMinute + 0.5);
        std::snprintf(text + written, sizeof text - size_t(written), ", about %ld h %02ld min left",
            minutes / 60, minutes % 60);
    }
    return text;
}

}  // namespace pentad::book_builder
