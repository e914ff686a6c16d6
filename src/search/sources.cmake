list(APPEND PENTAD_CORE_SOURCES
  src/search/clock.cpp
)
