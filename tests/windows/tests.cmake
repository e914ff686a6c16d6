# The Windows programs as Windows managers run them, under Wine (the cross build only).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME windows_programs
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/windows_programs.py
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:pentad> $<TARGET_FILE:pbrain-pentad>)

# The bytes of a whole pipe session: no CR anywhere, and the lines the Linux build writes.
add_test(NAME windows_pipe_transcript
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/driver/pipe_transcript.py
    ${CMAKE_SOURCE_DIR}/tests/driver/transcript/session.txt
    ${CMAKE_SOURCE_DIR}/tests/driver/transcript/expected.txt $<TARGET_FILE:pbrain-pentad>
    ${CMAKE_CROSSCOMPILING_EMULATOR})

# The zip as the tournament takes it, packed from this build and checked.
find_program(PENTAD_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME windows_package_pack
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/package-windows --no-build --build-dir ${CMAKE_BINARY_DIR}
    --output-dir ${CMAKE_BINARY_DIR}/package)
set_tests_properties(windows_package_pack PROPERTIES FIXTURES_SETUP windows_zip)
add_test(NAME windows_package_check
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/windows/package_check.py
    ${CMAKE_BINARY_DIR}/package/pentad-windows-x64-${PROJECT_VERSION}.zip
    ${CMAKE_CROSSCOMPILING_EMULATOR} ${PENTAD_MINGW_OBJDUMP})
set_tests_properties(windows_package_check PROPERTIES FIXTURES_REQUIRED windows_zip)
