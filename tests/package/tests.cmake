# The Linux package, packed from this build and checked from its unpacked folder alone.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME linux_package_pack
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/package-linux --no-build --build-dir ${CMAKE_BINARY_DIR}
    --output-dir ${CMAKE_BINARY_DIR}/package)
set_tests_properties(linux_package_pack PROPERTIES FIXTURES_SETUP linux_package)
add_test(NAME linux_package_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/package/linux_package_check.py
    ${CMAKE_BINARY_DIR}/package/pentad-linux-x64-${PROJECT_VERSION}.tar.gz)
set_tests_properties(linux_package_check PROPERTIES FIXTURES_REQUIRED linux_package)
