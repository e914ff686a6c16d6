// Placeholder book: no book data yet.

#include "book/book.h"

namespace pentad {

int16_t TransformCell(int16_t, int) { return -1; }

const uint8_t* EmbeddedBook() { return nullptr; }

size_t EmbeddedBookSize() { return 0; }

void LoadBook(Engine& e, const uint8_t* bytes, size_t size) {
    e.OpeningBook     = bytes;
    e.OpeningBookSize = uint32_t(size);
}

void ReleaseBook(Engine& e) {
    e.OpeningBook     = nullptr;
    e.OpeningBookSize = 0;
}

int32_t BookLookup(Engine&) { return -1; }

}  // namespace pentad
