list(APPEND PENTAD_TEST_SOURCES
  tests/search/iterative_deepening_test.cpp
  tests/search/node_search_test.cpp
  tests/search/program_search_test.cpp
  tests/search/root_search_test.cpp
  tests/search/root_threats_test.cpp
  tests/search/search_setup.cpp
  tests/search/search_threads_test.cpp
  tests/search/small_boards_test.cpp
  tests/search/time_allocation_test.cpp
  tests/search/time_plan_test.cpp
  tests/search/transposition_table_test.cpp
)
