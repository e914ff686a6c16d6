list(APPEND PENTAD_CORE_SOURCES
  src/patterns/pattern_tables.cpp
  src/patterns/startup_tables.cpp
)
