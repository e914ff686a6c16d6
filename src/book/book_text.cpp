// The readable form of the book and its translation into the block.

#include "book/book_text.h"

#include <algorithm>
#include <charconv>

#include "book/book_format.h"

namespace pentad {

namespace {

// Succeeds only when the whole text is one number: from_chars stops at the first foreign
// character, so "7x" fails the end test, while empty or overflowing text fails by the error code.
bool ParseNumber(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Returns the fault, or an empty string on success. A failed record may be partly filled, and
// ParseBookText drops it. Two stones on one point pass here; CheckBook reports them in the encoded
// block.
std::string ParseRecord(std::string_view line, BookTextRecord& record) {
    const auto tokens = LineTokens(line);
    const auto arrow  = std::find(tokens.begin(), tokens.end(), "->");
    if (arrow == tokens.end())
        return "no '->' before the reply";
    // Counts the arrow and one token after it, which also makes arrow[1] below valid.
    if (tokens.end() - arrow != 2)
        return "one reply must follow '->'";
    for (auto it = tokens.begin(); it != arrow; ++it) {
        uint8_t point = 0;
        if (auto what = ParseBookPoint(*it, point); !what.empty())
            return what;
        record.stones.push_back(point);
    }
    if (auto what = ParseBookPoint(arrow[1], record.reply); !what.empty())
        return what.insert(0, "reply ");
    const int n = int(record.stones.size());
    if (n % 2 || n < BOOK_MIN_STONES || n > BOOK_MAX_STONES)
        return std::to_string(n)
             + " stones: the book holds positions with Black to move, an even "
               "number of stones from 2 to 50";
    return {};
}

}  // namespace

// The tokens are views into the line's characters, which must outlive them. The carriage return
// counts as a blank, so lines ending in CRLF work.
std::vector<std::string_view> LineTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t                        pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t\r", pos);
        if (pos == std::string_view::npos)
            return tokens;
        const size_t end = std::min(line.find_first_of(" \t\r", pos), line.size());
        tokens.push_back(line.substr(pos, end - pos));
        pos = end;
    }
}

std::string ParseBookPoint(std::string_view token, uint8_t& point) {
    const size_t comma  = token.find(',');
    int          column = 0, row = 0;
    // The messages are appended piece by piece: GCC 12 warns falsely on "..." + std::string.
    std::string what = "'";
    what += token;
    // The comma test must come first: npos + 1 wraps to 0, and the row would then be read from the
    // whole token.
    if (comma == std::string_view::npos || !ParseNumber(token.substr(0, comma), column)
        || !ParseNumber(token.substr(comma + 1), row))
        return what += "' is no point: write column,row";
    if (column < 1 || column > FRAME_SIZE || row < 1 || row > FRAME_SIZE)
        return what += "' lies outside the frame (columns and rows 1 to 15)";
    point = FramePoint(column, row);
    return {};
}

std::string FormatBookPoint(uint8_t point) {
    return std::to_string(FrameColumn(point)) + "," + std::to_string(FrameRow(point));
}

std::vector<BookTextRecord> ParseBookText(
    std::string_view text, std::vector<BookTextError>& errors) {
    std::vector<BookTextRecord> records;
    int                         lineNumber = 0;
    while (!text.empty()) {
        const size_t     end  = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank and comment lines are skipped, so the numbers match the text.
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        if (LineTokens(line).empty())
            continue;
        BookTextRecord record;
        record.line = lineNumber;
        // A bad line is noted and left out while parsing goes on, so the records are complete only
        // when no error was added.
        if (auto what = ParseRecord(line, record); !what.empty())
            errors.push_back({lineNumber, std::move(what)});
        else
            records.push_back(std::move(record));
    }
    return records;
}

// BookLookup and CheckBook rely on ascending length. The sort is stable, so records of one length
// keep their text order.
void SortBookRecords(std::vector<BookTextRecord>& records) {
    std::stable_sort(records.begin(), records.end(),
        [](const auto& a, const auto& b) { return a.stones.size() < b.stones.size(); });
}

// Writes the records in the order given, so they must already be sorted by length.
std::vector<uint8_t> EncodeBook(const std::vector<BookTextRecord>& records) {
    std::vector<uint8_t> block;
    for (const auto& record : records) {
        std::vector<uint8_t> colour[2];  // Black's and White's stones
        for (size_t k = 0; k < record.stones.size(); ++k)
            colour[k % 2].push_back(record.stones[k]);
        for (auto& stones : colour)
            std::sort(stones.begin(), stones.end());
        block.push_back(uint8_t(record.stones.size() + 1));
        // Stones written 9,9 8,8 7,7 9,7 give Black 0x99, 0x77 and White 0x88, 0x79; sorted and
        // interleaved again they become 77 79 99 88.
        for (size_t k = 0; k < record.stones.size(); ++k)
            block.push_back(colour[k % 2][k / 2]);
        block.push_back(record.reply);
    }
    block.push_back(BOOK_TERMINATOR);
    return block;
}

// The pointer must be at the length byte of a whole record. The stones come out in canonical
// order, which may differ from the order in the book text.
std::string FormatBookRecord(const uint8_t* record) {
    const int   n = record[0] - 1;
    std::string line;
    for (int k = 1; k <= n; ++k)
        line += FormatBookPoint(record[k]) + " ";
    return line + "-> " + FormatBookPoint(record[n + 1]);
}

}  // namespace pentad
