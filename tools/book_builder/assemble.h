#pragma once
// The assemble step: the admitted positions as the text the build turns into the book block.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_format.h"
#include "book/book_text.h"
#include "book_builder/results.h"

namespace pentad::book_builder {

struct Assembly {
    std::vector<BookTextRecord> records;  // sorted by stone count
    int                         admitted = 0;
    int                         leftOut  = 0;  // admitted, but past the size limit
    size_t                      bytes    = 0;  // of the block, terminator included
};

// The admitted positions in the order of `positions`, each with its move as the reply, as many as
// keep the block below `sizeLimit` bytes (the earlier positions first), sorted by stone count.
Assembly AssembleBook(const std::vector<FrameStones>& positions,
    const Solutions&                                  solved,
    size_t                                            sizeLimit = BOOK_SIZE_LIMIT);

// The leading comment lines of a book text, which the assembled text keeps.
std::string LeadingComments(std::string_view text);

// The book text: the header, then one record a line under a comment per stone count.
std::string BookText(std::string_view header, const Assembly& assembly);

}  // namespace pentad::book_builder
