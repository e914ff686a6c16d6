#pragma once
// Evaluation sampling: the top-four picker, the candidate sampling of quiet nodes and the
// top-four valuation of sampled leaves. Us is the side to move.

#include "board/engine.h"

namespace pentad {

// The four best cells of a per-cell array (values read as unsigned 16-bit), ties to the lower cell.
void PickTopFour(Engine& e, const uint16_t* scores);
void PickTopFour(Engine& e, const int16_t* scores);

template<Colour Us>
void SampleCandidates(Engine& e);
template<Colour Us>
void TopFourSample(Engine& e);

void SampleCandidatesBlack(Engine& e);
void SampleCandidatesWhite(Engine& e);
void TopFourSampleBlack(Engine& e);
void TopFourSampleWhite(Engine& e);

}  // namespace pentad
