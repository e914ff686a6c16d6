list(APPEND PENTAD_TEST_SOURCES
  tests/tools/analyse_svg_test.cpp
  tests/tools/xml_check.cpp
)
