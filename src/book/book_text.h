#pragma once
// The readable form of the book (resources/book.txt) and its translation into the block.
//
// One record per line: the stones as "column,row" frame coordinates (1 to 15, 1 = the left column
// or the top row) in alternating colours, Black first, then "->" and the reply, a Black move:
//
//     8,8 7,7 -> 9,7      # Black at the centre, White diagonally above on the left
//
// Inside a colour the order does not matter. "#" starts a comment; blank lines are skipped.
// Depends only on the standard library, like the checker, for the host-side book compiler.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pentad {

struct BookTextRecord {
    std::vector<uint8_t> stones;  // frame points as written: Black, White, Black, ...
    uint8_t              reply = 0;
    int                  line  = 0;  // 1-based line of the text
};

struct BookTextError {
    int         line;
    std::string what;
};

// The whitespace-separated tokens of a line.
std::vector<std::string_view> LineTokens(std::string_view line);

// "column,row" as a frame point; an empty string on success, else what is wrong.
std::string ParseBookPoint(std::string_view token, uint8_t& point);

// A frame point as "column,row".
std::string FormatBookPoint(uint8_t point);

// Parses the text; records with a fault are reported and left out. Checks the syntax, the frame
// range and the stone count (even, 2 to 50); the checker covers the rest after encoding.
std::vector<BookTextRecord> ParseBookText(
    std::string_view text, std::vector<BookTextError>& errors);

// Sorts the records by stone count, keeping the written order among equal counts.
void SortBookRecords(std::vector<BookTextRecord>& records);

// The block: each record in canonical order, in the given record order, then the terminator.
std::vector<uint8_t> EncodeBook(const std::vector<BookTextRecord>& records);

// The text line of one record of a block (its stones as stored, then the reply).
std::string FormatBookRecord(const uint8_t* record);

}  // namespace pentad
