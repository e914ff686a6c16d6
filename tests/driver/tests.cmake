list(APPEND PENTAD_TEST_SOURCES
  tests/driver/exchange_dir.cpp
  tests/driver/exchange_files_test.cpp
  tests/driver/opening_rules_test.cpp
  tests/driver/parameters_test.cpp
  tests/driver/turn_test.cpp
)
