#pragma once
// The four candidate markings: weight added to the cells that strengthen the lines through
// listed cells. Us is the side to move.

#include "board/engine.h"

namespace pentad {

constexpr int32_t SUPPORT_DISCOUNT = 2;

template<Colour Us>
void MarkThreeDefence(Engine& e);
template<Colour Us>
void MarkFourDefence(Engine& e, int32_t limit);
template<Colour Us>
void MarkThreeSupport(Engine& e);
template<Colour Us>
void MarkFourSupport(Engine& e, int32_t limit);

void MarkThreeDefenceBlack(Engine& e);
void MarkThreeDefenceWhite(Engine& e);
void MarkFourDefenceBlack(Engine& e, int32_t limit);
void MarkFourDefenceWhite(Engine& e, int32_t limit);
void MarkThreeSupportBlack(Engine& e);
void MarkThreeSupportWhite(Engine& e);
void MarkFourSupportBlack(Engine& e, int32_t limit);
void MarkFourSupportWhite(Engine& e, int32_t limit);

}  // namespace pentad
