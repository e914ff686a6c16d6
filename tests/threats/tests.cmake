list(APPEND PENTAD_TEST_SOURCES
  tests/threats/plain_threats.cpp
  tests/threats/root_threats_test.cpp
  tests/threats/threat_solver_test.cpp
)
