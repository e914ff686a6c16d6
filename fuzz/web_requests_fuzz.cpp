// Fuzz target: arbitrary request bodies through the readers of pentad-web's requests and the JSON
// reading under them.
//
// Input: byte 0 picks the reader (settings, cell, switch, record, nothing, review); the rest is
// the body.

#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "web/json_body.h"
#include "web/web_requests.h"

namespace {

using namespace pentad;

// Cells far off the board are allowed through (the game refuses them), within this bound.
constexpr int COORDINATE_BOUND = 1'000'000;

bool IsCoordinate(int v) { return v >= -COORDINATE_BOUND && v <= COORDINATE_BOUND; }

// Either a value or a reason, never both and never neither; the reason can be sent back as JSON.
template<class Value>
void CheckAnswer(const Value& value, const std::string& error) {
    FUZZ_CHECK(bool(value) == error.empty(), "a reader gave both or neither a value and a reason");
    FUZZ_CHECK(!JsonText({{"error", error}}).empty(), "a reason that cannot be answered");
}

// What the reader accepts, written out and read again, is the same value.
void CheckJson(std::string_view body) {
    std::string                         error;
    const std::optional<nlohmann::json> value = ReadJsonBody(body, error);
    CheckAnswer(value, error);
    if (!value)
        return;
    const std::optional<nlohmann::json> again = ReadJsonBody(value->dump(), error);
    FUZZ_CHECK(again && *again == *value, "JSON written from an accepted body reads otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckJson(body);
    std::string error;
    switch (data[0] % 6) {
    case 0: {
        const std::optional<GameSettings> settings = ReadSettings(body, error);
        CheckAnswer(settings, error);
        if (settings)
            FUZZ_CHECK(settings->size >= MIN_BOARD_SIZE && settings->size <= BOARD_SIZE
                           && settings->moveMs >= MIN_MOVE_MS && settings->moveMs <= MAX_MOVE_MS
                           && settings->gameMs >= 0 && settings->gameMs <= MAX_GAME_MS
                           && (settings->human == BLACK || settings->human == WHITE),
                "settings out of their ranges");
        break;
    }
    case 1: {
        const std::optional<std::pair<int, int>> cell = ReadCell(body, error);
        CheckAnswer(cell, error);
        if (cell)
            FUZZ_CHECK(IsCoordinate(cell->first) && IsCoordinate(cell->second),
                "a cell beyond the coordinates' bound");
        break;
    }
    case 2:
        CheckAnswer(ReadSwitch(body, error), error);
        break;
    case 3: {
        const std::optional<LoadedRecord> record = ReadRecord(body, error);
        CheckAnswer(record, error);
        if (record) {
            FUZZ_CHECK(record->moves.size() <= size_t(CELL_NB), "more moves than cells");
            for (const auto& [x, y, ms] : record->moves) {
                FUZZ_CHECK(IsCoordinate(x) && IsCoordinate(y), "a move beyond the bound");
                FUZZ_CHECK(ms >= 0 && ms <= MAX_RECORDED_MOVE_MS, "a move's time out of its range");
            }
            FUZZ_CHECK(record->names.empty() || record->names.size() == 2, "not two names");
            for (const std::string& name : record->names) {
                FUZZ_CHECK(name.size() <= MAX_NAME_BYTES, "a name too long");
                for (const char c : name)
                    FUZZ_CHECK(!(c >= 0 && c < ' ') && c != 0x7f, "a name of more than one line");
            }
        }
        break;
    }
    case 5: {
        const std::optional<std::pair<bool, int32_t>> review = ReadReview(body, error);
        CheckAnswer(review, error);
        if (review && review->first)
            FUZZ_CHECK(review->second >= MIN_MOVE_MS && review->second <= MAX_MOVE_MS,
                "a review's time out of its range");
        break;
    }
    default: {
        const bool nothing = ReadNothing(body, error);
        FUZZ_CHECK(nothing == error.empty(), "ReadNothing refused without a reason");
        break;
    }
    }
    return 0;
}
