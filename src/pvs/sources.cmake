list(APPEND PENTAD_CORE_SOURCES
  src/pvs/eval_weights.cpp
  src/pvs/evaluate.cpp
  src/pvs/fitted_weights.cpp
  src/pvs/node_moves.cpp
  src/pvs/pattern_board.cpp
  src/pvs/pattern_position.cpp
  src/pvs/pattern_search.cpp
  src/pvs/pvs_worker.cpp
)

# A build whose pattern search reads the fitted tables by default (pbrain-pentad --hand-set-weights
# then plays the hand-set ones): for the matches that decide whether they become the default.
option(PENTAD_FITTED_WEIGHTS "The pattern search reads the fitted tables by default" OFF)
if(PENTAD_FITTED_WEIGHTS)
  set_property(SOURCE src/pvs/eval_weights.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    PENTAD_FITTED_WEIGHTS)
endif()
