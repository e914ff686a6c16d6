list(APPEND PENTAD_TEST_SOURCES
  tests/support/test_position.cpp
)
