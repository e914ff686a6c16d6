list(APPEND PENTAD_TEST_SOURCES
  tests/pvs/pattern_board_test.cpp
)
