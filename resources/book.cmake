# The opening book: resources/book.txt compiled at build time into the JAPANESE block that the
# core library embeds (book_data.cpp), and into japanese.bin for the pentad-book tool.
# The compiler is a host program built from the book's own format code, not from the core library,
# which needs its output.
add_executable(pentad_book_compiler
  resources/book_compiler.cpp
  src/book/book_check.cpp
  src/book/book_text.cpp
)
target_include_directories(pentad_book_compiler PRIVATE ${CMAKE_SOURCE_DIR}/src)
pentad_target_flags(pentad_book_compiler)

set(PENTAD_BOOK_SOURCE ${CMAKE_BINARY_DIR}/generated/book_data.cpp)
set(PENTAD_BOOK_BINARY ${CMAKE_BINARY_DIR}/japanese.bin)
add_custom_command(
  OUTPUT ${PENTAD_BOOK_SOURCE} ${PENTAD_BOOK_BINARY}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND pentad_book_compiler ${CMAKE_SOURCE_DIR}/resources/book.txt
          ${PENTAD_BOOK_SOURCE} ${PENTAD_BOOK_BINARY}
  DEPENDS pentad_book_compiler ${CMAKE_SOURCE_DIR}/resources/book.txt
  COMMENT "Compiling the opening book"
  VERBATIM)
list(APPEND PENTAD_GENERATED_SOURCES ${PENTAD_BOOK_SOURCE})
