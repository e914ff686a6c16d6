#pragma once
// The bodies of the page's requests, read and checked: each reader gives the value or the reason
// it is refused.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/game_session.h"

namespace pentad {

// Pentad's time: per move from 10 ms to 10 minutes; per game 0 (no limit) or up to 10 hours.
constexpr int32_t MIN_MOVE_MS = 10;
constexpr int32_t MAX_MOVE_MS = 600'000;
constexpr int32_t MAX_GAME_MS = 36'000'000;

// {"size": 15..20, "human": "black"|"white", "moveMs": N, "gameMs": N}; every key may be left out.
std::optional<GameSettings> ReadSettings(std::string_view body, std::string& error);

// {"x": N, "y": N}; whether the cell lies on the board is the game's to say.
std::optional<std::pair<int, int>> ReadCell(std::string_view body, std::string& error);

// {"on": true|false}
std::optional<bool> ReadSwitch(std::string_view body, std::string& error);

// {"moves": [[x, y], ...], "names": ["Black's player", "White's"]}, at most one move a cell of the
// largest board; a move may carry the milliseconds it took as a third number, [x, y, ms], as a
// record gives them. The names may be left out; each is at most MAX_NAME_BYTES of text on one
// line.
std::optional<LoadedRecord> ReadRecord(std::string_view body, std::string& error);

constexpr size_t MAX_NAME_BYTES = 64;

// {"ply": N}: a position of the line, 0 (the empty board) to one move a cell; whether the line
// is so long is the game's to say.
std::optional<int> ReadPly(std::string_view body, std::string& error);

// {"on": true, "ms": N} (Pentad's time a position, as for a move) or {"on": false}.
std::optional<std::pair<bool, int32_t>> ReadReview(std::string_view body, std::string& error);

// {} or an empty body, for the requests that take nothing.
bool ReadNothing(std::string_view body, std::string& error);

}  // namespace pentad
