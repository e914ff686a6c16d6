list(APPEND PENTAD_CORE_SOURCES
  src/pvs/eval_weights.cpp
  src/pvs/evaluate.cpp
  src/pvs/node_moves.cpp
  src/pvs/pattern_board.cpp
  src/pvs/pattern_position.cpp
  src/pvs/pattern_search.cpp
  src/pvs/pvs_worker.cpp
)
