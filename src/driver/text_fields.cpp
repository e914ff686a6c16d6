// Small readers for the managers' text.

#include "driver/text_fields.h"

#include <cctype>
#include <limits>

namespace pentad {

// Splits and reads text without copying it: the views returned point into the caller's characters
// and last only as long as those do. Splitting and number reading both trim first, and the signed
// reader strips the sign and leaves the digits to the unsigned one.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i]))
            != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Blanks inside the rest are kept: " a  b  c " gives "a" and "b  c". A single word leaves the rest
// empty.
SplitLine SplitFirstWord(std::string_view line) {
    line          = Trim(line);
    size_t length = 0;
    while (length < line.size() && !IsBlank(line[length]))
        ++length;
    return {line.substr(0, length), Trim(line.substr(length))};
}

std::optional<uint64_t> ParseUnsigned(std::string_view text) {
    text = Trim(text);
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        const uint64_t digit = uint64_t(ch - '0');
        // Tested before multiplying, since the product could wrap. At 1844674407370955161 a next
        // digit of 5 still fits, 6 does not.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int64_t> ParseSigned(std::string_view text) {
    text          = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // ParseUnsigned would trim this blank away and accept the number.
    if (!text.empty() && IsBlank(text.front()))
        return std::nullopt;  // "- 5" is no number
    const std::optional<uint64_t> magnitude = ParseUnsigned(text);
    constexpr uint64_t            TOP       = uint64_t(std::numeric_limits<int64_t>::max());
    // The negative range reaches one further, to 2^63.
    if (!magnitude || *magnitude > TOP + (negative ? 1 : 0))
        return std::nullopt;
    // Negating in unsigned arithmetic lets 2^63 become the smallest int64_t without signed
    // overflow.
    return negative ? int64_t(0 - *magnitude) : int64_t(*magnitude);
}

}  // namespace pentad
