list(APPEND PENTAD_CORE_SOURCES
  src/driver/command_reader.cpp
  src/driver/engine_setup.cpp
  src/driver/exchange_files.cpp
  src/driver/manager_files.cpp
  src/driver/manager_settings.cpp
  src/driver/move_choice.cpp
  src/driver/opening_rules.cpp
  src/driver/parameters.cpp
  src/driver/pattern_choice.cpp
  src/driver/pipe_session.cpp
  src/driver/program_help.cpp
  src/driver/search_report.cpp
  src/driver/text_fields.cpp
  src/driver/turn.cpp
)
