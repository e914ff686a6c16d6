list(APPEND PENTAD_CORE_SOURCES
  src/board/cell_scores.cpp
  src/board/geometry.cpp
  src/board/random.cpp
  src/board/stones.cpp
  src/board/zobrist.cpp
)
