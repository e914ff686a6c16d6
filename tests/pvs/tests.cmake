list(APPEND PENTAD_TEST_SOURCES
  tests/pvs/node_moves_test.cpp
  tests/pvs/pattern_board_test.cpp
  tests/pvs/pattern_search_test.cpp
  tests/pvs/plain_search.cpp
)
