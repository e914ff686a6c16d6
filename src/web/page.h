#pragma once
// The page of pentad-web: HTML, CSS and JavaScript in one document, built into the program.

#include <string_view>

namespace pentad {

std::string_view WebPage();

}  // namespace pentad
