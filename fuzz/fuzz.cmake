# Fuzz targets. Every build runs each over its committed corpus in fuzz/corpus/NAME as a test (a
# small runner stands in for libFuzzer); with clang and PENTAD_FUZZ=ON the build also makes the
# libFuzzer programs fuzz_NAME, with AddressSanitizer and UndefinedBehaviorSanitizer, for
# scripts/fuzz.
option(PENTAD_FUZZ "Build the libFuzzer programs (clang only)" OFF)

set(PENTAD_FUZZ_TARGETS book exchange_files pipe search)
set(PENTAD_FUZZ_EXTRA_book "")
set(PENTAD_FUZZ_EXTRA_exchange_files tests/board/position_oracle.cpp)
set(PENTAD_FUZZ_EXTRA_pipe fuzz/pipe_model.cpp)
set(PENTAD_FUZZ_EXTRA_search tests/board/position_oracle.cpp)
# The readers of pentad-web's request bodies, where pentad-web is built.
if(TARGET pentad_web)
  list(APPEND PENTAD_FUZZ_TARGETS web_requests)
  set(PENTAD_FUZZ_EXTRA_web_requests "")
  set(PENTAD_FUZZ_LIBRARY_web_requests pentad_web)
endif()

set(PENTAD_FUZZ_PROGRAMS OFF)
if(PENTAD_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(PENTAD_FUZZ_PROGRAMS ON)
    set(PENTAD_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
    # Coverage for the fuzzer's guidance in the engine's own code, not only in the targets.
    target_compile_options(pentad_core PRIVATE -fsanitize=fuzzer-no-link ${PENTAD_FUZZ_SANITIZERS})
    if(TARGET pentad_web)
      target_compile_options(pentad_web PRIVATE -fsanitize=fuzzer-no-link ${PENTAD_FUZZ_SANITIZERS})
    endif()
  else()
    message(WARNING "PENTAD_FUZZ needs clang; only the corpus tests are built")
  endif()
endif()

foreach(name ${PENTAD_FUZZ_TARGETS})
  set(sources fuzz/${name}_fuzz.cpp ${PENTAD_FUZZ_EXTRA_${name}})
  set(library pentad_core)
  if(PENTAD_FUZZ_LIBRARY_${name})
    set(library ${PENTAD_FUZZ_LIBRARY_${name}})
  endif()

  add_executable(pentad_fuzz_${name}_corpus fuzz/corpus_main.cpp ${sources})
  target_link_libraries(pentad_fuzz_${name}_corpus PRIVATE ${library})
  target_include_directories(pentad_fuzz_${name}_corpus PRIVATE fuzz tests)
  pentad_target_flags(pentad_fuzz_${name}_corpus)
  add_test(NAME fuzz_corpus_${name}
    COMMAND pentad_fuzz_${name}_corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})

  if(PENTAD_FUZZ_PROGRAMS)
    add_executable(fuzz_${name} ${sources})
    target_link_libraries(fuzz_${name} PRIVATE ${library})
    target_include_directories(fuzz_${name} PRIVATE fuzz tests)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${PENTAD_FUZZ_SANITIZERS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${PENTAD_FUZZ_SANITIZERS})
  endif()
endforeach()
