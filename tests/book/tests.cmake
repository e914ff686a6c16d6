list(APPEND PENTAD_TEST_SOURCES
  tests/book/book_check_test.cpp
  tests/book/book_test.cpp
  tests/book/book_text_test.cpp
)
