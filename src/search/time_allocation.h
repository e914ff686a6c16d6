#pragma once
// The time share of one move: the game's remaining time spread over the own moves still expected.

#include <cstdint>

#include "board/engine.h"

namespace pentad {

constexpr int32_t EXPECTED_GAME_LENGTH = 50;  // mean number of moves of a game, both sides

// K: the expected total number of moves of one side, given that it has made more than `movesMade`
// (its number of moves taken as Poisson distributed with mean EXPECTED_GAME_LENGTH / 2).
int32_t ExpectedOwnMoves(int32_t movesMade);

// With more than one search thread the threads fill the cores that the manager shares with them,
// and an answer may come late: the main search ends this share of the per-move limit, and
// THREADS_STOP_MS more for stopping the helpers, before the per-move limit less its margin, so
// that it answers before the limit less 5 %. One thread keeps the whole limit.
constexpr int32_t THREADS_MARGIN_PERCENT = 6;
constexpr int32_t THREADS_STOP_MS        = 5;

// The margin of the threads for a per-move limit of `perMoveMs`: 0 for one thread.
int64_t ThreadsMarginMs(const Engine& e, int64_t perMoveMs);

// The per-move limit less its margin (MoveLimitMs, else MoveTimeLimit seconds, less MoveMarginMs
// and ThreadsMarginMs): 0 or less leaves no time at all.
int64_t MoveLimitLessMargin(const Engine& e);

// Sets Deadline from the per-move limit less its margins (MoveLimitLessMargin), MatchTimeLeft and
// the number of stones.
void AllocateTime(Engine& e);

}  // namespace pentad
