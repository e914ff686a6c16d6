list(APPEND PENTAD_CORE_SOURCES
  src/board/geometry.cpp
  src/board/random.cpp
  src/board/stones.cpp
)
