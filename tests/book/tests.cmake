list(APPEND PENTAD_TEST_SOURCES
  tests/book/book_check_test.cpp
  tests/book/book_test.cpp
  tests/book/book_text_test.cpp
)
# The black-box tests run the book compiler and pentad-book; pentad_tests is defined later.
cmake_language(DEFER CALL add_dependencies pentad_tests pentad-book pentad_book_compiler)
