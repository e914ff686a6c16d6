list(APPEND PENTAD_TEST_SOURCES
  tests/analysis/analyse_test.cpp
  tests/analysis/analysis_frame_test.cpp
  tests/analysis/defence_detectors_test.cpp
  tests/analysis/four_chains_test.cpp
  tests/analysis/markings_test.cpp
  tests/analysis/sampling_test.cpp
)
