list(APPEND PENTAD_TEST_SOURCES
  tests/support/run_command.cpp
  tests/support/test_position.cpp
)
