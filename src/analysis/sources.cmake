list(APPEND PENTAD_CORE_SOURCES
  src/analysis/analyse.cpp
  src/analysis/analysis_frame.cpp
  src/analysis/defence_detectors.cpp
  src/analysis/four_chains.cpp
  src/analysis/markings.cpp
  src/analysis/sampling.cpp
)
