list(APPEND PENTAD_TEST_SOURCES
  tests/search/search_setup.cpp
  tests/search/time_allocation_test.cpp
  tests/search/transposition_table_test.cpp
)
