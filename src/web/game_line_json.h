#pragma once
// The game's line as the page reads it, a JSON object: {"moves": [[x, y, ms], ...], "cursor": N,
// "scores": [null or {"score": S, "depth": D, "proven": null, "black" or "white"}, ...]}, one
// score per position of the line, the empty board's first.

#include <nlohmann/json.hpp>

#include "web/game_line.h"

namespace pentad {

nlohmann::ordered_json GameLineJson(const GameLine& line);

}  // namespace pentad
