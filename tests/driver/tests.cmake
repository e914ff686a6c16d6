list(APPEND PENTAD_TEST_SOURCES
  tests/driver/engine_setup_test.cpp
  tests/driver/exchange_dir.cpp
  tests/driver/exchange_files_test.cpp
  tests/driver/manager_files_test.cpp
  tests/driver/manager_settings_test.cpp
  tests/driver/opening_rules_test.cpp
  tests/driver/parameters_test.cpp
  tests/driver/pipe_session_test.cpp
  tests/driver/search_report_test.cpp
  tests/driver/turn_test.cpp
)

# The pipe program's process tests use POSIX pipes and signals; the cross build has its own.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
list(APPEND PENTAD_TEST_SOURCES
  tests/driver/pipe_process.cpp
  tests/driver/pipe_program_test.cpp
  tests/driver/program_help_test.cpp
)
# The programs whose --help and --version the test runs, and the version they must report.
set_property(SOURCE tests/driver/program_help_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ${PENTAD_VERSION_DEFINITION}
  PENTAD_BENCH_BINARY="$<TARGET_FILE:pentad-bench>"
  PATTERN_BENCH_BINARY="$<TARGET_FILE:pentad-pattern-bench>"
  PENTAD_BOOK_BINARY="$<TARGET_FILE:pentad-book>"
  PENTAD_TABLES_BINARY="$<TARGET_FILE:pentad-tables>")
if(TARGET pentad-web)
  set_property(SOURCE tests/driver/program_help_test.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    PENTAD_WEB_BINARY="$<TARGET_FILE:pentad-web>")
endif()

# Two pbrain-pentad processes play a short game through their pipes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME pipe_selfplay
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/pipe_selfplay.py
    $<TARGET_FILE:pbrain-pentad> 6 100)
# A whole game on 15 x 15, to five in a row or a full board, every move on the smaller board.
add_test(NAME pipe_selfplay_15
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/pipe_selfplay.py
    $<TARGET_FILE:pbrain-pentad> 0 100 15)

# The soak in its short form, so the script keeps working: four games at 100 ms per move. In the
# Debug build the engine carries the sanitizers, and any report they make is a fault. The
# tolerance is wider than a real soak's, for a busy machine.
add_test(NAME soak_short
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/soak $<TARGET_FILE:pbrain-pentad>
    --games 4 --ms 100 --tolerance 250 --seed 1 --records ${CMAKE_BINARY_DIR}/soak-records)
# The same with two search threads in each engine.
add_test(NAME soak_short_threads
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/soak $<TARGET_FILE:pbrain-pentad>
    --games 2 --ms 100 --tolerance 250 --seed 1 --threads 2 --records ${CMAKE_BINARY_DIR}/soak-records-threads)

# Managers stop a pipe engine the moment it answers and continue it with the next command: four
# moves at 200 ms and four at 1000 ms per move, each within its limit, and START and RESTART at
# once (under a millisecond in Release; in the sanitizer build making the table's shadow memory
# alone takes tens of milliseconds). The tolerances leave room for a busy machine; for the numbers
# of a real run: tests/driver/suspended_manager.py build/pbrain-pentad --moves 50
if(UNIX)
  add_test(NAME suspended_manager
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/suspended_manager.py
      $<TARGET_FILE:pbrain-pentad> --moves 4 --limits 200,1000 --tolerance 60
      --start-limit $<IF:$<CONFIG:Debug>,1000,50>)
endif()

# The match runner in its short form, so the script keeps working: the deepening against the
# fixed schedule, one opening with both colours at 100 ms a move, the games side by side.
add_test(NAME match_short
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/match
    --first $<TARGET_FILE:pbrain-pentad>
    --second "$<TARGET_FILE:pbrain-pentad> --fixed-schedule"
    --ms 100 --tolerance 250 --concurrency 2 --records ${CMAKE_BINARY_DIR}/match-records
    ${CMAKE_SOURCE_DIR}/tests/tools/match_openings.txt)

# The forecast replay on a small record: a move whose fourth iteration the clock cut at 200 ms
# (foretold at 120 ms, 60 ms grown twofold, from 100 ms on: past that deadline) and a move of short
# iterations.
add_test(NAME forecast_quality
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/forecast-quality
    ${CMAKE_SOURCE_DIR}/tests/tools/forecast_records)
set_tests_properties(forecast_quality PROPERTIES PASS_REGULAR_EXPRESSION
  "^2 moves of the first engine\nfinished iterations foretold at 20 ms or more: 2\; actual / predicted: median 1\\.20, 10 % 0\\.67[^\n]*\niterations cut by the clock: 1\; the forecast would have left 1 \\(100 %\\) unstarted\nfinished iterations in moves with a cut one: 2\; the forecast would have left 0 \\(0 %\\) unstarted\n$")

# A match cut short still counts: the summary of two recorded games (the second lost on time by
# the first engine), and the games lost after a win score, checked or not.
add_test(NAME match_summary_of_records
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/match
    --summary ${CMAKE_SOURCE_DIR}/tests/tools/claim_records --ms 500)
set_tests_properties(match_summary_of_records PROPERTIES PASS_REGULAR_EXPRESSION
  "score of first: 1 / 2 \\(50\\.0 %\\), won 1, lost 1, drawn 0\nElo of first: \\+0[^\n]*\nfirst: 3 moves, average 480 ms, largest 640 ms; threat search 72 ms, 5\\.0 % of its time\nsecond: 2 moves, average 150 ms, largest 200 ms\nlosses \\(first/second\\): time 1/0, illegal 0/0, fault 0/0")
# The same records with the sequential test: the pair counts and the test's state (one pair is
# too few to decide).
add_test(NAME match_summary_sprt
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/match
    --summary ${CMAKE_SOURCE_DIR}/tests/tools/claim_records --ms 500 --sprt)
set_tests_properties(match_summary_sprt PROPERTIES PASS_REGULAR_EXPRESSION
  "losses \\(first/second\\): time 1/0, illegal 0/0, fault 0/0\npairs of first: LL 0, LD/DL 0, DD/WL 1, WD 0, WW 0 \\(1 pair\\)\nSPRT of first: Elo 0 against 5 \\(logistic\\), alpha 0\\.05, beta 0\\.05: LLR -0\\.01, bounds -2\\.94 \\.\\. 2\\.94, no decision after 1 pair\n")
# The sequential test's ratio against a brute-force maximum, a decided match stopping (its games
# played by a stand-in), the eight symmetries against turned grids, junk options refused.
add_test(NAME match_script
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/match_test.py
    ${CMAKE_SOURCE_DIR}/scripts/match)
add_test(NAME win_claims
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/win-claims
    ${CMAKE_SOURCE_DIR}/tests/tools/claim_records)
set_tests_properties(win_claims PROPERTIES PASS_REGULAR_EXPRESSION
  "first engine, 2 games: 2 with a move ending on a win score, 1 of them lost\; 1 with a checked win, 0 of them lost")

# A whole session's bytes: bare LF line ends and the same lines as every build writes (the Windows
# build runs the same check under Wine).
add_test(NAME pipe_transcript
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/pipe_transcript.py
    ${CMAKE_SOURCE_DIR}/tests/driver/transcript/session.txt
    ${CMAKE_SOURCE_DIR}/tests/driver/transcript/expected.txt $<TARGET_FILE:pbrain-pentad>)
