list(APPEND PENTAD_TEST_SOURCES
  tests/board/geometry_test.cpp
)
