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

# The soak in its short form, so the script keeps working: four games at 100 ms per move. In the
# Debug build the engine carries the sanitizers, and any report they make is a fault. The
# tolerance is wider than a real soak's, for a busy machine.
add_test(NAME soak_short
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/soak $<TARGET_FILE:pbrain-pentad>
    --games 4 --ms 100 --tolerance 250 --seed 1 --records ${CMAKE_BINARY_DIR}/soak-records)

# The match runner in its short form, so the script keeps working: the deepening against the
# fixed schedule, one opening with both colours at 100 ms a move, the games side by side.
add_test(NAME match_short
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/match
    --first $<TARGET_FILE:pbrain-pentad>
    --second "$<TARGET_FILE:pbrain-pentad> --fixed-schedule"
    --ms 100 --tolerance 250 --concurrency 2 --records ${CMAKE_BINARY_DIR}/match-records
    ${CMAKE_SOURCE_DIR}/tests/tools/match_openings.txt)
