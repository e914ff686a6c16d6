#pragma once
// The time share of one move: the game's remaining time spread over the own moves still expected.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

constexpr int32_t EXPECTED_GAME_LENGTH = 50;  // mean number of moves of a game, both sides

// K: the expected total number of moves of one side, given that it has made more than `movesMade`
// (its number of moves taken as Poisson distributed with mean EXPECTED_GAME_LENGTH / 2).
int32_t ExpectedOwnMoves(int32_t movesMade);

// The per-move limit less its margin (MoveLimitMs, else MoveTimeLimit seconds, less MoveMarginMs):
// 0 or less leaves no time at all.
int64_t MoveLimitLessMargin(const Engine& e);

// Sets Deadline from the per-move limit (MoveLimitMs, else MoveTimeLimit seconds) less
// MoveMarginMs, MatchTimeLeft and the number of stones.
void AllocateTime(Engine& e);

}  // namespace pentad
