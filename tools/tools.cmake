# Programs for people who run and study the engine.

# pentad-book: checks, looks up, dumps and exports opening books.
add_executable(pentad-book tools/book_tool.cpp)
target_link_libraries(pentad-book PRIVATE pentad_core)
pentad_target_flags(pentad-book)
