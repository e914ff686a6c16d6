// The slow model of the pipe protocol's position rules.

#include "pipe_model.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "search/transposition_table.h"

namespace pentad::fuzz {

namespace {

// Each command line enters through Step, which deals with END and with an open BOARD block before
// passing the rest to Command, and comes back as an Expectation of the session's answer. START,
// PLAY and TAKEBACK change the stones at once. A move request leaves them alone: MoveIn puts the
// position into the Expectation, and PlayEngine must be called with the engine's cell to make it
// current. Lines of a BOARD block gather in a separate board, so the stones stay as they were
// until a move follows DONE.
bool Blank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Stripped(std::string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only the received word is upper-cased, so `name` must be given in capitals; "start" then matches
// "START".
bool Is(std::string_view word, std::string_view name) {
    return word.size() == name.size()
        && std::equal(word.begin(), word.end(), name.begin(),
            [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// A decimal number with an optional sign straight before its digits, blanks around it. Only
// values near the board's matter: one of more than 18 digits (leading zeros aside) is just large.
std::optional<int64_t> Number(std::string_view text) {
    text                = Stripped(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    int64_t value  = 0;
    int     digits = 0;
    for (char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return std::nullopt;
        if (value != 0 || ch != '0')
            ++digits;
        // Growth stops after 18 significant digits, which keeps the value within int64_t, but the
        // loop runs on so that a later non-digit still rejects the text. "0007" counts one digit
        // and gives 7.
        if (digits <= 18)
            value = value * 10 + (ch - '0');
    }
    return negative ? -value : value;
}

// Exactly `count` numbers separated by commas.
std::optional<std::vector<int64_t>> Numbers(std::string_view text, size_t count) {
    std::vector<int64_t> values;
    // Only the first count - 1 commas split. With count 2, "1,2,3" leaves "2,3" for the last
    // Number, which fails on the comma.
    while (values.size() + 1 < count) {
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos)
            return std::nullopt;
        const auto value = Number(text.substr(0, comma));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        text.remove_prefix(comma + 1);
    }
    const auto last = Number(text);
    if (!last)
        return std::nullopt;
    values.push_back(*last);
    return values;
}

bool SizePlayed(std::optional<int64_t> size) {
    return size && *size >= MIN_BOARD_SIZE && *size <= BOARD_SIZE;
}

std::optional<int> Cell(std::string_view text, int size) {
    const auto xy = Numbers(text, 2);
    if (!xy || (*xy)[0] < 0 || (*xy)[0] >= size || (*xy)[1] < 0 || (*xy)[1] >= size)
        return std::nullopt;
    // Rows are BOARD_SIZE apart whatever size is being played, so "3,2" is 2 * BOARD_SIZE + 3 on a
    // smaller board too.
    return int((*xy)[1] * BOARD_SIZE + (*xy)[0]);
}

Expectation Of(Expectation::Kind kind) {
    Expectation expected;
    expected.kind = kind;
    return expected;
}

// The text's last character tells the fuzz target how to compare: one ending in a space or a quote
// is matched as a prefix, any other must be the whole answer.
Expectation Line(std::string text) {
    Expectation expected = Of(Expectation::Kind::LINE);
    expected.line        = std::move(text);
    return expected;
}

}  // namespace

Expectation PipeModel::Step(const CommandLine& line, const ManagerSettings& settings) {
    std::string_view text = Stripped(line.text);
    size_t           end  = 0;
    while (end < text.size() && !Blank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end), rest = Stripped(text.substr(end));
    // Tested before the block and the cut flag, so END also stops the session inside a BOARD
    // block.
    if (Is(word, "END"))
        return Of(Expectation::Kind::END);
    if (inBoard) {
        if (!Is(word, "DONE")) {
            // Inside a block every word but END and DONE is board data, so a START here is a fault
            // and not a command. After the first fault the lines are skipped until DONE.
            if (!word.empty() && !boardFault)
                BoardLine(line.text, line.cut);
            return {};
        }
        inBoard = false;
        return boardFault ? Line("ERROR ") : MoveIn(board, settings);
    }
    if (word.empty())
        return {};
    // Comes after the empty-word test: a cut line of nothing but blanks gets no answer.
    if (line.cut)
        return Line("ERROR ");
    return Command(word, rest, settings);
}

Expectation PipeModel::Command(
    std::string_view word, std::string_view rest, const ManagerSettings& s) {
    // Callers pass a size already within the playable range, so the narrowing to int loses
    // nothing.
    const auto clear = [this](int64_t newSize) {
        std::fill(std::begin(stones), std::end(stones), 0);
        size = int(newSize);
        return Line("OK");
    };
    if (Is(word, "START")) {
        const auto n = Number(rest);
        return SizePlayed(n) ? clear(*n) : Line("ERROR ");
    }
    if (Is(word, "RECTSTART")) {
        const auto n = Numbers(rest, 2);
        return n && (*n)[0] == (*n)[1] && SizePlayed((*n)[0]) ? clear((*n)[0]) : Line("ERROR ");
    }
    if (Is(word, "RESTART"))
        return clear(size);
    if (Is(word, "BEGIN"))
        return std::all_of(
                   std::begin(stones), std::end(stones), [](uint8_t stone) { return stone == 0; })
                 ? MoveIn(stones, s)
                 : Line("ERROR ");
    if (Is(word, "TURN")) {
        const auto cell = Cell(rest, size);
        if (!cell || stones[*cell] != 0)
            return Line("ERROR ");
        // The opponent's stone goes into a copy. If no move can be made, PlayEngine is not called
        // and the stone is dropped with the refused request.
        uint8_t position[CELL_NB];
        std::copy(std::begin(stones), std::end(stones), position);
        position[*cell] = 2;
        return MoveIn(position, s);
    }
    if (Is(word, "BOARD")) {
        inBoard    = true;
        boardFault = false;
        std::fill(std::begin(board), std::end(board), 0);
        return {};
    }
    if (Is(word, "DONE"))
        return Line("ERROR ");
    // Whether a value is in range is not modelled, so both silence and ERROR are accepted.
    if (Is(word, "INFO"))
        return rest.empty() ? Line("ERROR ") : Of(Expectation::Kind::ERROR_OR_NOTHING);
    if (Is(word, "ABOUT"))
        return Line("name=\"Pentad\"");
    if (Is(word, "TAKEBACK")) {
        const auto cell = Cell(rest, size);
        if (!cell || stones[*cell] == 0)
            return Line("ERROR ");
        stones[*cell] = 0;
        return Line("OK");
    }
    if (Is(word, "PLAY")) {
        const auto cell = Cell(rest, size);
        if (!cell || stones[*cell] != 0)
            return Line("ERROR ");
        stones[*cell] = 1;
        // The answer is rebuilt from the cell, so "+3, 02" is echoed as "3,2".
        return Line(std::to_string(*cell % BOARD_SIZE) + "," + std::to_string(*cell / BOARD_SIZE));
    }
    return Line("UNKNOWN ");
}

void PipeModel::BoardLine(std::string_view text, bool cut) {
    const auto fields = Numbers(text, 3);
    if (cut || !fields || (*fields)[0] < 0 || (*fields)[0] >= size || (*fields)[1] < 0
        || (*fields)[1] >= size || ((*fields)[2] != 1 && (*fields)[2] != 2)) {
        boardFault = true;
        return;
    }
    const int cell = int((*fields)[1] * BOARD_SIZE + (*fields)[0]);
    // A cell named twice is a fault even when both lines give the same stone.
    if (board[cell] != 0)
        boardFault = true;
    else
        board[cell] = uint8_t((*fields)[2]);
}

// A move can be made unless the board is full or the manager asked for what the engine cannot do.
Expectation PipeModel::MoveIn(const uint8_t* position, const ManagerSettings& settings) const {
    Expectation expected;
    expected.kind = Expectation::Kind::ENGINE_MOVE;
    std::copy(position, position + CELL_NB, expected.position);
    // Only cells inside the played size count; those beyond it are zero as well and would make a
    // full small board look open.
    bool emptyCell = false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            emptyCell = emptyCell || position[y * BOARD_SIZE + x] == 0;
    expected.moveAllowed =
        emptyCell && settings.rule.value_or(0) == 0
        && TableIndexBitsFor(settings.maxMemory) >= TranspositionTable::MIN_INDEX_BITS;
    return expected;
}

void PipeModel::PlayEngine(const Expectation& expected, int cell) {
    std::copy(std::begin(expected.position), std::end(expected.position), stones);
    stones[cell] = 1;
}

}  // namespace pentad::fuzz
