list(APPEND PENTAD_CORE_SOURCES
  src/driver/engine_setup.cpp
  src/driver/exchange_files.cpp
  src/driver/move_choice.cpp
  src/driver/opening_rules.cpp
  src/driver/parameters.cpp
  src/driver/turn.cpp
)
