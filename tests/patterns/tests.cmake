list(APPEND PENTAD_TEST_SOURCES
  tests/patterns/pattern_tables_test.cpp
)
