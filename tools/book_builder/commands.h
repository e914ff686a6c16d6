#pragma once

// The build steps of pentad-book: collect, merge, pending, solve, record and assemble.

namespace pentad::book_builder {

// Each takes the arguments after the step's name and returns the exit status; on wrong arguments
// they return EXIT_USAGE and the caller prints the usage.
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_USAGE    = 2;

int CollectStep(int argc, char** argv);
int MergeStep(int argc, char** argv);
int PendingStep(int argc, char** argv);
int SolveStep(int argc, char** argv);
int RecordStep(int argc, char** argv);
int AssembleStep(int argc, char** argv);

}  // namespace pentad::book_builder
