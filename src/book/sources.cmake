list(APPEND PENTAD_CORE_SOURCES
  src/book/book.cpp
  src/book/book_check.cpp
  src/book/book_text.cpp
)
