# Micro-benchmarks of the hot operations (Google Benchmark).
find_package(benchmark QUIET)
set(PENTAD_BENCH_SOURCES
  benchmarks/analysis_bench.cpp
  benchmarks/board_bench.cpp
  benchmarks/pattern_board_bench.cpp
  benchmarks/table_bench.cpp
  benchmarks/threat_bench.cpp
)
if(benchmark_FOUND AND PENTAD_BENCH_SOURCES)
  add_executable(pentad_microbench ${PENTAD_BENCH_SOURCES})
  target_link_libraries(pentad_microbench PRIVATE pentad_core benchmark::benchmark benchmark::benchmark_main)
  pentad_target_flags(pentad_microbench)
endif()
