// The bodies of the page's requests, read and checked.

#include "web/web_requests.h"

#include <initializer_list>

#include "web/json_reader.h"

namespace pentad {

namespace {

// The body as an object whose keys are all among `known`.
std::optional<JsonValue> ReadObject(
    std::string_view body, std::initializer_list<std::string_view> known, std::string& error) {
    std::string              fault;
    std::optional<JsonValue> value = ReadJson(body, fault);
    if (!value) {
        error = "malformed JSON: " + fault;
        return std::nullopt;
    }
    if (value->kind != JsonValue::Kind::OBJECT) {
        error = "the body must be a JSON object";
        return std::nullopt;
    }
    for (const auto& [key, member] : value->members) {
        bool found = false;
        for (std::string_view k : known)
            found = found || k == key;
        if (!found) {
            error = "unknown key \"" + key.substr(0, 32) + "\"";
            return std::nullopt;
        }
    }
    return value;
}

// A whole number in [low, high] under `key`; absent keys leave `out` as it is.
bool ReadInteger(const JsonValue& object,
    std::string_view              key,
    int64_t                       low,
    int64_t                       high,
    bool                          required,
    int32_t&                      out,
    std::string&                  error) {
    const JsonValue* value = object.Find(key);
    if (!value) {
        if (required)
            error = "\"" + std::string(key) + "\" is missing";
        return !required;
    }
    if (value->kind != JsonValue::Kind::INTEGER || value->integer < low || value->integer > high) {
        error = "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(low)
              + " to " + std::to_string(high);
        return false;
    }
    out = int32_t(value->integer);
    return true;
}

// Cells far off the board are still cells off the board; the bound keeps them within int.
constexpr int64_t COORDINATE_BOUND = 1'000'000;

bool ReadCoordinate(const JsonValue& value, int& out) {
    if (value.kind != JsonValue::Kind::INTEGER || value.integer < -COORDINATE_BOUND
        || value.integer > COORDINATE_BOUND)
        return false;
    out = int(value.integer);
    return true;
}

}  // namespace

std::optional<GameSettings> ReadSettings(std::string_view body, std::string& error) {
    const std::optional<JsonValue> object =
        ReadObject(body, {"size", "human", "moveMs", "gameMs"}, error);
    if (!object)
        return std::nullopt;
    GameSettings settings;
    int32_t      size = settings.size;
    if (!ReadInteger(*object, "size", MIN_BOARD_SIZE, BOARD_SIZE, false, size, error)
        || !ReadInteger(*object, "moveMs", MIN_MOVE_MS, MAX_MOVE_MS, false, settings.moveMs, error)
        || !ReadInteger(*object, "gameMs", 0, MAX_GAME_MS, false, settings.gameMs, error))
        return std::nullopt;
    settings.size = size;
    if (const JsonValue* human = object->Find("human")) {
        if (human->kind == JsonValue::Kind::STRING && human->text == "black")
            settings.human = BLACK;
        else if (human->kind == JsonValue::Kind::STRING && human->text == "white")
            settings.human = WHITE;
        else {
            error = "\"human\" must be \"black\" or \"white\"";
            return std::nullopt;
        }
    }
    return settings;
}

std::optional<std::pair<int, int>> ReadCell(std::string_view body, std::string& error) {
    const std::optional<JsonValue> object = ReadObject(body, {"x", "y"}, error);
    if (!object)
        return std::nullopt;
    const JsonValue*    x = object->Find("x");
    const JsonValue*    y = object->Find("y");
    std::pair<int, int> cell;
    if (!x || !y || !ReadCoordinate(*x, cell.first) || !ReadCoordinate(*y, cell.second)) {
        error = "\"x\" and \"y\" must both be whole numbers";
        return std::nullopt;
    }
    return cell;
}

std::optional<bool> ReadSwitch(std::string_view body, std::string& error) {
    const std::optional<JsonValue> object = ReadObject(body, {"on"}, error);
    if (!object)
        return std::nullopt;
    const JsonValue* on = object->Find("on");
    if (!on || on->kind != JsonValue::Kind::BOOLEAN) {
        error = "\"on\" must be true or false";
        return std::nullopt;
    }
    return on->boolean;
}

std::optional<std::vector<std::pair<int, int>>> ReadMoves(
    std::string_view body, std::string& error) {
    const std::optional<JsonValue> object = ReadObject(body, {"moves"}, error);
    if (!object)
        return std::nullopt;
    const JsonValue* moves = object->Find("moves");
    if (!moves || moves->kind != JsonValue::Kind::ARRAY) {
        error = "\"moves\" must be a list of [x, y] pairs";
        return std::nullopt;
    }
    if (moves->items.size() > size_t(CELL_NB)) {
        error = "more moves than the board has cells";
        return std::nullopt;
    }
    std::vector<std::pair<int, int>> cells;
    for (const JsonValue& move : moves->items) {
        std::pair<int, int> cell;
        if (move.kind != JsonValue::Kind::ARRAY || move.items.size() != 2
            || !ReadCoordinate(move.items[0], cell.first)
            || !ReadCoordinate(move.items[1], cell.second)) {
            error = "move " + std::to_string(cells.size() + 1) + " is no [x, y] pair";
            return std::nullopt;
        }
        cells.push_back(cell);
    }
    return cells;
}

bool ReadNothing(std::string_view body, std::string& error) {
    return body.empty() || ReadObject(body, {}, error).has_value();
}

}  // namespace pentad
