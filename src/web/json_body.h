#pragma once
// JSON for the page, through nlohmann-json: request bodies read with the server's limits on top of
// JSON's grammar, and answers written.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pentad {

// Objects and arrays nest at most this deep: no body the page sends needs more than two levels.
constexpr int JSON_DEPTH_LIMIT = 6;

// The value the whole text holds (blanks around it allowed), or none with the reason in `error`.
// Refused beyond JSON's grammar: nesting deeper than JSON_DEPTH_LIMIT, a key given twice in one
// object, and numbers that are not whole or do not fit in 64 bits (the page sends only whole ones).
std::optional<nlohmann::json> ReadJsonBody(std::string_view text, std::string& error);

// The answer's text; bytes that are no UTF-8 (a key cut short in a message) become U+FFFD.
std::string JsonText(const nlohmann::ordered_json& value);

}  // namespace pentad
