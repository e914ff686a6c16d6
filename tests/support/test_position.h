#pragma once
// Engines set up from positions drawn as text: rows of 'x' (Black), 'o' (White) and '.', top row
// first; short rows and missing rows are empty.

#include <initializer_list>
#include <memory>

#include "board/engine.h"

namespace pentad::test {

// A fresh engine after start-up (fixed seed), with the stones of the drawn rows placed.
std::unique_ptr<Engine> EngineWithRows(std::initializer_list<const char*> rows, uint32_t seed = 1);

// A fresh engine after start-up with an empty board of the given size.
std::unique_ptr<Engine> StartedEngine(uint32_t seed = 1, int boardSize = BOARD_SIZE);

}  // namespace pentad::test
