list(APPEND PENTAD_CORE_SOURCES
  src/patterns/cell_codes.cpp
  src/patterns/cell_summary.cpp
  src/patterns/line_patterns.cpp
  src/patterns/mask_tables.cpp
  src/patterns/pattern_tables.cpp
  src/patterns/startup_tables.cpp
  src/patterns/threat_ranks.cpp
)
