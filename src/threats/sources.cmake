list(APPEND PENTAD_CORE_SOURCES
  src/threats/threat_solver.cpp
)
