#pragma once
// The per-node analysis: the decision sequence for the side to move, through AnalysisRequest.

#include "board/engine.h"

namespace pentad {

template<Colour Us>
void Analyse(Engine& e);

// Keeps in common, in its own order and with its repetitions, exactly the cells that occur
// somewhere in t (an empty common set stays empty).
void IntersectDefence(DefenceSet& common, const DefenceSet& t);

void AnalyseBlack(Engine& e);
void AnalyseWhite(Engine& e);

// AnalyseBlack for side 1, AnalyseWhite for side 2: the choice every caller makes by Request.Side.
void AnalyseSide(Engine& e, int32_t side);

}  // namespace pentad
