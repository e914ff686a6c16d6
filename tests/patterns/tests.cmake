list(APPEND PENTAD_TEST_SOURCES
  tests/patterns/cell_summary_test.cpp
  tests/patterns/pattern_tables_test.cpp
  tests/patterns/startup_tables_test.cpp
)
