#pragma once
// A strict reader for the small JSON bodies the page sends: objects, arrays, integers, strings,
// true, false and null. Fractions and exponents are refused (every number the page sends is a
// whole one), and so is nesting deeper than a few levels.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pentad {

struct JsonValue {
    enum class Kind {
        NUL,
        BOOLEAN,
        INTEGER,
        STRING,
        ARRAY,
        OBJECT,
    };

    Kind                                           kind    = Kind::NUL;
    bool                                           boolean = false;
    int64_t                                        integer = 0;
    std::string                                    text;
    std::vector<JsonValue>                         items;
    std::vector<std::pair<std::string, JsonValue>> members;

    // The member named `key` of an object; null when absent or when this is no object.
    const JsonValue* Find(std::string_view key) const;
};

constexpr int JSON_DEPTH_LIMIT = 6;

// The value the whole text holds (blanks around it allowed); the error says what is wrong and
// where when it is no such value.
std::optional<JsonValue> ReadJson(std::string_view text, std::string& error);

}  // namespace pentad
