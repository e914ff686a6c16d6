# Data blocks built into the core library.
set(PENTAD_GENERATED_SOURCES "")

# pentad-tables derives the line-pattern tables from their rules; the build embeds its output, so
# the engine spends no start-up time on them. A host program: it cannot link pentad_core, which is
# built from its output.
add_executable(pentad-tables resources/pentad_tables.cpp resources/line_rules.cpp
  src/driver/program_help.cpp)
target_include_directories(pentad-tables PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(pentad-tables PRIVATE ${PENTAD_VERSION_DEFINITION})
pentad_target_flags(pentad-tables)

set(PENTAD_PATTERN_BLOCKS_SOURCE ${CMAKE_BINARY_DIR}/generated/pattern_blocks.cpp)
add_custom_command(
  OUTPUT ${PENTAD_PATTERN_BLOCKS_SOURCE}
  COMMAND pentad-tables --source ${PENTAD_PATTERN_BLOCKS_SOURCE}
  DEPENDS pentad-tables
  COMMENT "Generating the line-pattern tables (WHITES, SEC4)"
  VERBATIM)
list(APPEND PENTAD_GENERATED_SOURCES ${PENTAD_PATTERN_BLOCKS_SOURCE})
include(resources/book.cmake)
