list(APPEND PENTAD_TEST_SOURCES
  tests/board/geometry_test.cpp
  tests/board/position_oracle.cpp
  tests/board/stones_test.cpp
)
