list(APPEND PENTAD_CORE_SOURCES
  src/threats/root_threats.cpp
  src/threats/threat_solver.cpp
)
