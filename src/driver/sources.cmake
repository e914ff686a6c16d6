list(APPEND PENTAD_CORE_SOURCES
  src/driver/engine_setup.cpp
  src/driver/opening_rules.cpp
  src/driver/parameters.cpp
)
