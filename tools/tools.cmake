# Programs for people who run and study the engine.

# The book builder's steps (collect, solve, assemble), for pentad-book and the tests.
add_library(pentad_book_builder STATIC
  tools/book_builder/assemble.cpp
  tools/book_builder/candidates.cpp
  tools/book_builder/collect.cpp
  tools/book_builder/commands.cpp
  tools/book_builder/position.cpp
  tools/book_builder/progress.cpp
  tools/book_builder/results.cpp
  tools/book_builder/self_play.cpp
  tools/book_builder/solve.cpp
)
target_include_directories(pentad_book_builder PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(pentad_book_builder PUBLIC pentad_core)
pentad_target_flags(pentad_book_builder)

# pentad-book: checks, looks up, dumps and exports opening books, and builds them.
add_executable(pentad-book tools/book_tool.cpp)
target_link_libraries(pentad-book PRIVATE pentad_book_builder)
pentad_target_flags(pentad-book)

# pentad-analyse: shows the root analysis of the position in a directory's exchange files, also as
# an SVG picture.
add_executable(pentad-analyse tools/analyse_tool.cpp tools/run_picture.cpp
  tools/svg_panel.cpp tools/svg_picture.cpp)
target_link_libraries(pentad-analyse PRIVATE pentad_core)
pentad_target_flags(pentad-analyse)

# pentad-bench: the search on a fixed suite with a fixed seed; its signature is the number of
# positions analysed. CI checks the quick bench against tests/bench_signature.txt: a commit that
# changes the search's results updates that file and gives the reason in its message.
add_executable(pentad-bench tools/bench_tool.cpp tools/bench_position_file.cpp)
target_link_libraries(pentad-bench PRIVATE pentad_core)
pentad_target_flags(pentad-bench)
file(READ ${CMAKE_SOURCE_DIR}/tests/bench_signature.txt PENTAD_BENCH_SIGNATURE)
string(STRIP "${PENTAD_BENCH_SIGNATURE}" PENTAD_BENCH_SIGNATURE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tests/bench_signature.txt)
add_test(NAME bench_signature COMMAND pentad-bench --quick --expect ${PENTAD_BENCH_SIGNATURE})

# pentad-pattern-bench: the pattern search on the same suite at a fixed depth on one thread; its
# signature is the sum of the nodes. CI checks it against tests/pattern_bench_signature.txt: a
# commit that changes the pattern search's results updates that file and says why.
add_executable(pentad-pattern-bench tools/pattern_bench_tool.cpp tools/bench_position_file.cpp)
target_link_libraries(pentad-pattern-bench PRIVATE pentad_core)
pentad_target_flags(pentad-pattern-bench)
file(READ ${CMAKE_SOURCE_DIR}/tests/pattern_bench_signature.txt PENTAD_PATTERN_BENCH_SIGNATURE)
string(STRIP "${PENTAD_PATTERN_BENCH_SIGNATURE}" PENTAD_PATTERN_BENCH_SIGNATURE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tests/pattern_bench_signature.txt)
add_test(NAME pattern_bench_signature
  COMMAND pentad-pattern-bench --depth 6 --expect ${PENTAD_PATTERN_BENCH_SIGNATURE})

# The self-play data, the features of the pattern evaluation and their fit, for pentad-selfplay,
# pentad-fit and the tests.
add_library(pentad_selfplay STATIC
  tools/selfplay/features.cpp
  tools/selfplay/fit.cpp
  tools/selfplay/game_file.cpp
  tools/selfplay/match_records.cpp
  tools/selfplay/ordering_fit.cpp
  tools/selfplay/self_play.cpp
  tools/selfplay/training_data.cpp
  tools/selfplay/weights_source.cpp
)
target_include_directories(pentad_selfplay PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(pentad_selfplay PUBLIC pentad_core)
pentad_target_flags(pentad_selfplay)

# pentad-selfplay: games of the pattern search against itself, written as data for pentad-fit.
add_executable(pentad-selfplay tools/selfplay_tool.cpp)
target_link_libraries(pentad-selfplay PRIVATE pentad_selfplay)
pentad_target_flags(pentad-selfplay)

# pentad-fit: fits the pattern evaluation's tables to those games; writes them as a source.
add_executable(pentad-fit tools/fit_tool.cpp)
target_link_libraries(pentad-fit PRIVATE pentad_selfplay)
pentad_target_flags(pentad-fit)
