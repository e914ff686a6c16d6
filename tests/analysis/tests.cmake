list(APPEND PENTAD_TEST_SOURCES
  tests/analysis/markings_test.cpp
)
