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

# The pattern search reads the fitted tables (pbrain-pentad --hand-set-weights plays the hand-set
# ones); a build configured with it OFF reads the hand-set ones by default, as the matches of a
# new round's tables against the last ones need.
option(PENTAD_FITTED_WEIGHTS "The pattern search reads the fitted tables by default" ON)
if(PENTAD_FITTED_WEIGHTS)
  set_property(SOURCE src/pvs/eval_weights.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    PENTAD_FITTED_WEIGHTS)
endif()
