list(APPEND PENTAD_CORE_SOURCES
  src/analysis/analyse.cpp
)
