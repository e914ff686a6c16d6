#pragma once
// Small readers for the managers' text: words, blanks and decimal numbers, strict and bounded.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pentad {

bool IsBlank(char ch);

std::string_view Trim(std::string_view text);

// Compares two words without regard to case.
bool SameWord(std::string_view a, std::string_view b);

// The first word of a line and the rest after the blanks that follow it.
struct SplitLine {
    std::string_view word;
    std::string_view rest;
};

SplitLine SplitFirstWord(std::string_view line);

// Decimal digits with blanks around and nothing else; none when out of range.
std::optional<uint64_t> ParseUnsigned(std::string_view text);

// Like ParseUnsigned with an optional sign, within 64 signed bits.
std::optional<int64_t> ParseSigned(std::string_view text);

}  // namespace pentad
