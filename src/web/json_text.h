#pragma once
// Writing JSON text: strings quoted and escaped, cells as [x, y] pairs.

#include <string>
#include <string_view>
#include <vector>

#include "board/types.h"

namespace pentad {

// The string as a JSON string literal, quotes included; control characters are escaped.
std::string JsonQuote(std::string_view text);

// [x,y]
std::string JsonCell(int cell);

// [[x,y],...]
std::string JsonCells(const std::vector<CellIndex>& cells);

}  // namespace pentad
