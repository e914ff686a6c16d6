# GoogleTest for a cross build: Debian's googletest package ships the sources, built here with the
# cross compiler (the packaged libraries are for the build machine only).
set(PENTAD_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${PENTAD_GOOGLETEST_SOURCE}/googletest/CMakeLists.txt)
  message(FATAL_ERROR "The cross build compiles GoogleTest from its sources, which are missing in "
    "${PENTAD_GOOGLETEST_SOURCE}: apt-get install googletest")
endif()
# Built without link-time optimisation: its code gives the linker warnings there, and its speed
# does not matter. The policy stops its old minimum version from warning about the setting.
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${PENTAD_GOOGLETEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# It names its targets GTest::gtest and GTest::gtest_main itself.
set_target_properties(gtest gtest_main PROPERTIES INTERPROCEDURAL_OPTIMIZATION_RELEASE OFF)
# Its hidden-visibility attributes mean nothing to Windows objects; GCC says so for every one.
target_compile_options(gtest PRIVATE -Wno-attributes)
target_compile_options(gtest_main PRIVATE -Wno-attributes)
