#pragma once
// The per-node analysis: the decision sequence for the side to move, through AnalysisRequest.

#include "board/engine.h"

namespace pentad {

template<Colour Us>
void Analyse(Engine& e);

void AnalyseBlack(Engine& e);
void AnalyseWhite(Engine& e);

}  // namespace pentad
