// Writing JSON text.

#include "web/json_text.h"

#include <cstdio>

namespace pentad {

// Builds each piece of JSON by appending to a string; in quoted text, bytes from 0x80 up are
// copied unchanged, so UTF-8 passes through.
std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string JsonCell(int cell) {
    return "[" + std::to_string(XOf(cell)) + "," + std::to_string(YOf(cell)) + "]";
}

std::string JsonCells(const std::vector<CellIndex>& cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells.size(); ++i) {
        // The comma precedes every cell but the first, so an empty list gives "[]".
        if (i)
            out += ',';
        out += JsonCell(cells[i]);
    }
    return out + "]";
}

}  // namespace pentad
