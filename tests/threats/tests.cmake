list(APPEND PENTAD_TEST_SOURCES
  tests/threats/plain_threats.cpp
  tests/threats/threat_solver_test.cpp
)
