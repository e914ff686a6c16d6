# Programs for people who run and study the engine.

# pentad-book: checks, looks up, dumps and exports opening books.
add_executable(pentad-book tools/book_tool.cpp)
target_link_libraries(pentad-book PRIVATE pentad_core)
pentad_target_flags(pentad-book)

# pentad-analyse: shows the root analysis of the position in a directory's exchange files.
add_executable(pentad-analyse tools/analyse_tool.cpp)
target_link_libraries(pentad-analyse PRIVATE pentad_core)
pentad_target_flags(pentad-analyse)
