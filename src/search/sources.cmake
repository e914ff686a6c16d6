list(APPEND PENTAD_CORE_SOURCES
  src/search/clock.cpp
  src/search/iteration_forecast.cpp
  src/search/iterative_deepening.cpp
  src/search/node_search.cpp
  src/search/root_search.cpp
  src/search/root_threats.cpp
  src/search/search_threads.cpp
  src/search/time_allocation.cpp
  src/search/time_plan.cpp
  src/search/win_check.cpp
  src/search/planned_deepening.cpp
  src/search/transposition_table.cpp
)
