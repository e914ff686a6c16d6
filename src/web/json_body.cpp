// JSON for the page, through nlohmann-json.

#include "web/json_body.h"

#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace pentad {

namespace {

// A refusal of the server's own, thrown from the parser's callback to end the reading.
struct Refusal {
    const char* reason;
};

// 2^63: the first magnitude a 64-bit whole number cannot hold.
constexpr double INT64_END = 9223372036854775808.0;

}  // namespace

std::optional<nlohmann::json> ReadJsonBody(std::string_view text, std::string& error) {
    using Event = nlohmann::json::parse_event_t;
    std::vector<std::set<std::string>> keys;  // of each object being read, the innermost last
    const auto check = [&keys](int depth, Event event, nlohmann::json& value) {
        switch (event) {
        case Event::object_start:
        case Event::array_start:
            // `depth` counts the objects and arrays around this one.
            if (depth >= JSON_DEPTH_LIMIT)
                throw Refusal{"nesting too deep"};
            if (event == Event::object_start)
                keys.emplace_back();
            break;
        case Event::object_end:
            keys.pop_back();
            break;
        case Event::key:
            if (!keys.back().insert(value.get<std::string>()).second)
                throw Refusal{"a key given twice"};
            break;
        case Event::value:
            // Whole numbers beyond 64 bits are read as fractions; positive ones up to 2^64 as
            // unsigned.
            if (value.is_number_float())
                throw Refusal{value.get<double>() >= INT64_END || value.get<double>() < -INT64_END
                                  ? "a number too large"
                                  : "a number that is not whole"};
            if (value.is_number_unsigned()
                && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
                throw Refusal{"a number too large"};
            break;
        case Event::array_end:
            break;
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text, check);
    } catch (const Refusal& refusal) {
        error = refusal.reason;
    } catch (const nlohmann::json::parse_error& fault) {
        // The library's text, without its "[json.exception.parse_error.N] " tag.
        const std::string_view what = fault.what();
        const size_t           tag  = what.find("] ");
        error = std::string(tag == std::string_view::npos ? what : what.substr(tag + 2));
    }
    return std::nullopt;
}

std::string JsonText(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pentad
