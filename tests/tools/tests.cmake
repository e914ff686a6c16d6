list(APPEND PENTAD_TEST_SOURCES
  tests/tools/bench_position_file_test.cpp
  tools/bench_position_file.cpp
  tests/tools/book_builder_test.cpp
  tests/tools/shipped_book_test.cpp
  tests/tools/xml_check.cpp
)

# pentad-analyse and the book-solve script are run through a POSIX shell: native builds only.
if(NOT CMAKE_CROSSCOMPILING)
  list(APPEND PENTAD_TEST_SOURCES
    tests/tools/analyse_svg_test.cpp
    tests/tools/book_solve_test.cpp
  )
endif()

list(APPEND PENTAD_TEST_SOURCES
  tests/tools/selfplay_features_test.cpp
  tests/tools/selfplay_fit_test.cpp
  tests/tools/selfplay_game_file_test.cpp
  tests/tools/selfplay_match_records_test.cpp
  tests/tools/selfplay_ordering_test.cpp
  tests/tools/selfplay_games_test.cpp
)
