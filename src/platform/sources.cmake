# The platform layer: one source file per system behind platform/platform.h.
if(WIN32)
  list(APPEND PENTAD_CORE_SOURCES src/platform/platform_windows.cpp)
else()
  list(APPEND PENTAD_CORE_SOURCES src/platform/platform_posix.cpp)
endif()
