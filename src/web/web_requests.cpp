// The bodies of the page's requests, read and checked.

#include "web/web_requests.h"

#include <algorithm>
#include <initializer_list>

#include "web/json_body.h"

namespace pentad {

namespace {

// The body as an object whose keys are all among `known`.
std::optional<nlohmann::json> ReadObject(
    std::string_view body, std::initializer_list<std::string_view> known, std::string& error) {
    // Kept apart from `error` so that the message can start with what went wrong before the
    // parser's detail.
    std::string                   fault;
    std::optional<nlohmann::json> value = ReadJsonBody(body, fault);
    if (!value) {
        error = "malformed JSON: " + fault;
        return std::nullopt;
    }
    // A list or a bare number is valid JSON too, but the key check below and the lookups of the
    // callers need an object.
    if (!value->is_object()) {
        error = "the body must be a JSON object";
        return std::nullopt;
    }
    // Refusing unknown keys makes a misspelt optional key an error; {"movems": 500} would
    // otherwise pass silently and leave the default time in place. With an empty `known` every key
    // is refused, which ReadNothing relies on.
    for (const auto& member : value->items()) {
        const std::string& key   = member.key();
        bool               found = false;
        for (std::string_view k : known)
            found = found || k == key;
        if (!found) {
            error = "unknown key \"" + key.substr(0, 32) + "\"";
            return std::nullopt;
        }
    }
    return value;
}

// The member named `key` of an object; null when absent.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    // The pointer leads into `object` and is good only while that lives. A key whose value is JSON
    // null counts as present, so {"size": null} is later refused for its type and not taken for
    // left out.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Both bounds are included. The type test must come first: get<int64_t> throws on a string and
// would cut a fraction off. A number written 15.0 is a floating-point value to the reader and is
// refused as well.
bool IsInteger(const nlohmann::json& value, int64_t low, int64_t high) {
    // The reader has refused unsigned values beyond int64_t.
    return value.is_number_integer() && value.get<int64_t>() >= low && value.get<int64_t>() <= high;
}

// A whole number in [low, high] under `key`; absent keys leave `out` as it is.
bool ReadInteger(const nlohmann::json& object,
    std::string_view                   key,
    int64_t                            low,
    int64_t                            high,
    bool                               required,
    int32_t&                           out,
    std::string&                       error) {
    const nlohmann::json* value = Find(object, key);
    if (!value) {
        if (required)
            error = "\"" + std::string(key) + "\" is missing";
        // An absent optional key is a success without a message; an absent required one is a
        // failure with `error` set.
        return !required;
    }
    if (!IsInteger(*value, low, high)) {
        error = "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(low)
              + " to " + std::to_string(high);
        return false;
    }
    // The narrowing loses nothing as long as callers pass bounds within int32_t; the largest in
    // use is MAX_GAME_MS, 36,000,000.
    out = int32_t(value->get<int64_t>());
    return true;
}

// Cells far off the board are still cells off the board; the bound keeps them within int.
constexpr int64_t COORDINATE_BOUND = 1'000'000;

// Sets no error on failure, because each caller words its own message for the cell or the move
// concerned.
bool ReadCoordinate(const nlohmann::json& value, int& out) {
    if (!IsInteger(value, -COORDINATE_BOUND, COORDINATE_BOUND))
        return false;
    out = int(value.get<int64_t>());
    return true;
}

// The body's "on", true or false.
std::optional<bool> ReadOn(const nlohmann::json& object, std::string& error) {
    // Only a JSON boolean will do: a missing key, 1 and "true" all get the same message.
    const nlohmann::json* on = Find(object, "on");
    if (!on || !on->is_boolean()) {
        error = "\"on\" must be true or false";
        return std::nullopt;
    }
    return on->get<bool>();
}

}  // namespace

// Starts from the defaults of GameSettings and overwrites only what the body names, so {} gives
// the default game. It serves both the creation of a game and the "new" request of an existing
// one.
std::optional<GameSettings> ReadSettings(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object =
        ReadObject(body, {"size", "human", "moveMs", "gameMs"}, error);
    if (!object)
        return std::nullopt;
    GameSettings settings;
    // ReadInteger writes through an int32_t reference, so the size goes through a local that
    // already holds the default and keeps it when the key is absent.
    int32_t      size = settings.size;
    // The || chain stops at the first bad field, so `error` names that one and is not overwritten
    // by a later check.
    if (!ReadInteger(*object, "size", MIN_BOARD_SIZE, BOARD_SIZE, false, size, error)
        || !ReadInteger(*object, "moveMs", MIN_MOVE_MS, MAX_MOVE_MS, false, settings.moveMs, error)
        || !ReadInteger(*object, "gameMs", 0, MAX_GAME_MS, false, settings.gameMs, error))
        return std::nullopt;
    settings.size = size;
    if (const nlohmann::json* human = Find(*object, "human")) {
        // Comparing a JSON value of another type with text is simply false, so {"human": 1} ends
        // in the message below.
        if (*human == "black")
            settings.human = BLACK;
        else if (*human == "white")
            settings.human = WHITE;
        else {
            error = "\"human\" must be \"black\" or \"white\"";
            return std::nullopt;
        }
    }
    return settings;
}

std::optional<std::pair<int, int>> ReadCell(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object = ReadObject(body, {"x", "y"}, error);
    if (!object)
        return std::nullopt;
    const nlohmann::json* x = Find(*object, "x");
    const nlohmann::json* y = Find(*object, "y");
    std::pair<int, int>   cell;
    // The null tests stand before the dereferences. A missing key, a fraction and a number beyond
    // the coordinate bound share one message.
    if (!x || !y || !ReadCoordinate(*x, cell.first) || !ReadCoordinate(*y, cell.second)) {
        error = "\"x\" and \"y\" must both be whole numbers";
        return std::nullopt;
    }
    return cell;
}

std::optional<bool> ReadSwitch(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object = ReadObject(body, {"on"}, error);
    if (!object)
        return std::nullopt;
    return ReadOn(*object, error);
}

std::optional<LoadedRecord> ReadRecord(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object = ReadObject(body, {"moves", "names"}, error);
    if (!object)
        return std::nullopt;
    const nlohmann::json* moves = Find(*object, "moves");
    if (!moves || !moves->is_array()) {
        error = "\"moves\" must be a list of [x, y] pairs";
        return std::nullopt;
    }
    // Refused before the loop, so an overlong list costs no reading of its moves.
    if (moves->size() > size_t(CELL_NB)) {
        error = "more moves than the board has cells";
        return std::nullopt;
    }
    std::vector<LoadedMove> cells;
    for (const nlohmann::json& move : *moves) {
        LoadedMove cell;
        // The length is tested before move[0] and move[1] are touched, since indexing past the end
        // of a constant JSON array is undefined.
        if (!move.is_array() || move.size() < 2 || move.size() > 3
            || !ReadCoordinate(move[0], cell.x) || !ReadCoordinate(move[1], cell.y)) {
            // `cells` holds the moves accepted so far, so its size plus one is the number of the
            // move at hand, counted from 1: with two accepted, the message speaks of move 3.
            error = "move " + std::to_string(cells.size() + 1) + " is no [x, y] pair";
            return std::nullopt;
        }
        // Without a third number `ms` keeps the default of LoadedMove.
        if (move.size() == 3) {
            if (!IsInteger(move[2], 0, MAX_RECORDED_MOVE_MS)) {
                error = "the time of move " + std::to_string(cells.size() + 1)
                      + " must be a whole number of milliseconds from 0 to "
                      + std::to_string(MAX_RECORDED_MOVE_MS);
                return std::nullopt;
            }
            cell.ms = int32_t(move[2].get<int64_t>());
        }
        cells.push_back(cell);
    }
    // `cells` is moved from here and must not be used below. The names stay empty when the key is
    // absent, so a record has either no names or exactly two.
    LoadedRecord record{std::move(cells), {}};
    if (const nlohmann::json* names = Find(*object, "names")) {
        if (!names->is_array() || names->size() != 2) {
            error = "\"names\" must be a list of two names, Black's player's first";
            return std::nullopt;
        }
        for (const nlohmann::json& name : *names) {
            // A record keeps each name on a line of its own.
            const bool oneLine = name.is_string()
                              && std::none_of(name.get_ref<const std::string&>().begin(),
                                  name.get_ref<const std::string&>().end(),
                                  [](char c) { return (c >= 0 && c < ' ') || c == 0x7f; });
            // `oneLine` is false for anything but a string, which keeps get_ref from throwing
            // here. The limit counts bytes, not letters: an accented letter in UTF-8 takes two or
            // more. In the test above, c >= 0 lets such bytes through where char is signed and
            // they are negative.
            if (!oneLine || name.get_ref<const std::string&>().size() > MAX_NAME_BYTES) {
                error = "each name must be text on one line of at most "
                      + std::to_string(MAX_NAME_BYTES) + " bytes";
                return std::nullopt;
            }
            record.names.push_back(name.get<std::string>());
        }
    }
    return record;
}

std::optional<int> ReadPly(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object = ReadObject(body, {"ply"}, error);
    int32_t                             ply    = 0;
    // The key is required, so the 0 above is never returned in place of a missing ply. The || also
    // keeps *object from being read when the body was refused.
    if (!object || !ReadInteger(*object, "ply", 0, CELL_NB, true, ply, error))
        return std::nullopt;
    return ply;
}

std::optional<std::pair<bool, int32_t>> ReadReview(std::string_view body, std::string& error) {
    const std::optional<nlohmann::json> object = ReadObject(body, {"on", "ms"}, error);
    if (!object)
        return std::nullopt;
    const std::optional<bool> on = ReadOn(*object, error);
    if (!on)
        return std::nullopt;
    int32_t ms = 0;
    // `ms` is required only when the review is switched on: {"on": true} fails, while {"on":
    // false} gives {false, 0}. A time that is sent along with false is still checked, so {"on":
    // false, "ms": 5} is refused for lying below MIN_MOVE_MS.
    if (!ReadInteger(*object, "ms", MIN_MOVE_MS, MAX_MOVE_MS, *on, ms, error))
        return std::nullopt;
    return std::pair{*on, ms};
}

bool ReadNothing(std::string_view body, std::string& error) {
    // An empty text is not a JSON object, so it is let through before ReadObject sees it.
    return body.empty() || ReadObject(body, {}, error).has_value();
}

}  // namespace pentad
