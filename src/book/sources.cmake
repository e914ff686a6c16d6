list(APPEND PENTAD_CORE_SOURCES
  src/book/book.cpp
)
