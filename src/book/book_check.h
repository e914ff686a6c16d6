#pragma once
// Validation of a book block: the layout, the order, the canonical form and the contents.
//
// Used by the book compiler at build time and by the pentad-book tool; depends only on the
// standard library so that the host-side compiler can build it without the engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pentad {

struct BookProblem {
    int         record;  // 1-based record number; 0 when the problem concerns the block as a whole
    size_t      offset;  // byte offset of the offending byte in the block
    std::string what;
};

struct BookCheck {
    int                      records = 0;  // records walked before the end (or the first fault)
    std::vector<BookProblem> problems;

    bool Ok() const { return problems.empty(); }
};

// Checks the block: below 65,536 bytes; every record of an even number of stones (2 to 50);
// records sorted by length; stones and reply frame points; stones in canonical order and on
// distinct points; the reply on an empty point; no position twice, also not turned, mirrored or
// shifted in the frame; one terminator at the very end. A broken length byte ends the walk.
BookCheck CheckBook(const uint8_t* bytes, size_t size);

// A position's form up to the eight symmetries of the frame and shifts inside it, equal for two
// positions exactly when one is the other turned, mirrored or shifted: for each symmetry the
// stones as colour, row, column (shifted to the top-left corner), sorted; the smallest of the
// eight. The stones are frame points in alternating colours, Black first.
std::vector<uint16_t> NormalForm(const uint8_t* stones, int n);

// "byte offset 10 (record 3): ..." or "byte offset 9: ..." for the block as a whole.
std::string DescribeProblem(const BookProblem& problem);

// "0x79 (column 9, row 7)".
std::string DescribePoint(uint8_t point);

}  // namespace pentad
