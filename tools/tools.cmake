# Programs for people who run and study the engine.

# pentad-book: checks, looks up, dumps and exports opening books.
add_executable(pentad-book tools/book_tool.cpp)
target_link_libraries(pentad-book PRIVATE pentad_core)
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
add_executable(pentad-bench tools/bench_tool.cpp)
target_link_libraries(pentad-bench PRIVATE pentad_core)
pentad_target_flags(pentad-bench)
file(READ ${CMAKE_SOURCE_DIR}/tests/bench_signature.txt PENTAD_BENCH_SIGNATURE)
string(STRIP "${PENTAD_BENCH_SIGNATURE}" PENTAD_BENCH_SIGNATURE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tests/bench_signature.txt)
add_test(NAME bench_signature COMMAND pentad-bench --quick --expect ${PENTAD_BENCH_SIGNATURE})
