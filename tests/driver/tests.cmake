list(APPEND PENTAD_TEST_SOURCES
  tests/driver/exchange_dir.cpp
  tests/driver/exchange_files_test.cpp
  tests/driver/manager_files_test.cpp
  tests/driver/manager_settings_test.cpp
  tests/driver/opening_rules_test.cpp
  tests/driver/parameters_test.cpp
  tests/driver/pipe_process.cpp
  tests/driver/pipe_program_test.cpp
  tests/driver/pipe_session_test.cpp
  tests/driver/turn_test.cpp
)

# Two pbrain-pentad processes play a short game through their pipes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME pipe_selfplay
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/pipe_selfplay.py
    $<TARGET_FILE:pbrain-pentad> 6 100)
