# Cross build of the Windows programs (64-bit) with Debian's MinGW-w64, POSIX thread model.
#   cmake -S . -B build-windows --toolchain cmake/mingw-w64-x86_64.cmake
# Build-time generators and the tests run under Wine (scripts/wine-run).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PENTAD_MINGW_PREFIX x86_64-w64-mingw32)
find_program(PENTAD_MINGW_CXX ${PENTAD_MINGW_PREFIX}-g++-posix)
if(NOT PENTAD_MINGW_CXX)
  message(FATAL_ERROR "The Windows build needs MinGW-w64's C++ compiler ${PENTAD_MINGW_PREFIX}-g++-posix: "
    "apt-get install g++-mingw-w64-x86-64-posix")
endif()
set(CMAKE_CXX_COMPILER ${PENTAD_MINGW_CXX})
find_program(CMAKE_C_COMPILER ${PENTAD_MINGW_PREFIX}-gcc-posix)  # GoogleTest's project asks for C
find_program(CMAKE_RC_COMPILER ${PENTAD_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PENTAD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs must run on a bare Windows: the C++ runtime, libgcc and winpthread are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows programs are run under Wine: the generators at build time, the tests under CTest.
find_program(PENTAD_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(NOT PENTAD_WINE)
  message(FATAL_ERROR "The Windows build runs its generators and tests under Wine, which is missing: "
    "apt-get install wine wine64")
endif()
get_filename_component(PENTAD_TOOLCHAIN_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PENTAD_TOOLCHAIN_SOURCE_DIR}/scripts/wine-run")
