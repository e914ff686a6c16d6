list(APPEND PENTAD_CORE_SOURCES
  src/pvs/eval_weights.cpp
  src/pvs/pattern_board.cpp
)
