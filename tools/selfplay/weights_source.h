#pragma once
// The fitted tables as the C++ source the build compiles in (src/pvs/fitted_weights.cpp), so
// that the engine never reads them at run time.

#include <string>

#include "pvs/eval_weights.h"

namespace pentad::selfplay {

// The source defining FittedWeights(): every table of `weights`; `provenance` (lines of text)
// goes into its opening comment.
std::string WeightsSource(const EvalWeights& weights, const std::string& provenance);

}  // namespace pentad::selfplay
