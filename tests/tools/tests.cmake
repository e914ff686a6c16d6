list(APPEND PENTAD_TEST_SOURCES
  tests/tools/analyse_svg_test.cpp
  tests/tools/book_builder_test.cpp
  tests/tools/book_solve_test.cpp
  tests/tools/shipped_book_test.cpp
  tests/tools/xml_check.cpp
)
