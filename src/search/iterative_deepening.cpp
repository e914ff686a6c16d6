// Placeholder: no search yet.

#include "search/iterative_deepening.h"

namespace pentad {

void IterativeDeepening(Engine& e, IterationObserver, void*) { e.BestLine[0] = 0; }

}  // namespace pentad
