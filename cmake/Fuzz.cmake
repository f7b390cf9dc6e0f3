# The reliability builds (CMakePresets.json names them):
#  - ORBISIGHT_FUZZ: the libFuzzer targets in tests/fuzz, one per reader of outside input,
#    with everything they link built under AddressSanitizer and UndefinedBehaviorSanitizer
#    and instrumented for coverage. Needs clang; build only the fuzz-* targets.
#  - ORBISIGHT_TSAN: everything under ThreadSanitizer, for the tests of the threaded parts.
# Included before any target is made, so the flags reach every target; the fuzz targets
# themselves are added once the model library exists.
option(ORBISIGHT_FUZZ "Build the libFuzzer targets (clang only)" OFF)
option(ORBISIGHT_TSAN "Build under ThreadSanitizer" OFF)

if(ORBISIGHT_FUZZ AND ORBISIGHT_TSAN)
  message(FATAL_ERROR "ORBISIGHT_FUZZ and ORBISIGHT_TSAN are separate builds")
endif()
if((ORBISIGHT_FUZZ OR ORBISIGHT_TSAN) AND ORBISIGHT_SANITIZE)
  message(FATAL_ERROR "ORBISIGHT_SANITIZE is a build of its own; turn it off for ORBISIGHT_FUZZ or ORBISIGHT_TSAN")
endif()

if(ORBISIGHT_TSAN)
  # -O1 keeps the instrumented tests quick enough; frame pointers keep the reports readable.
  add_compile_options(-fsanitize=thread -O1 -g -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(ORBISIGHT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORBISIGHT_FUZZ needs clang: CXX=clang++ (or the fuzz preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -O1 -fno-omit-frame-pointer -g)
  # RapidJSON's stack offsets its null pointer before its first allocation: in the one file
  # that parses with it, pointer overflow is reported without stopping, so that
  # tests/fuzz/ubsan.supp can pass over that header (tests/fuzz/run halts on the rest).
  set_source_files_properties(src/Model/interchange/ExportReader.cpp PROPERTIES COMPILE_OPTIONS -fsanitize-recover=pointer-overflow)
  add_link_options(-fsanitize=address,undefined)

  function(orbisight_add_fuzzers)
    file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz-*.cpp)
    foreach(src ${fuzzers})
      get_filename_component(name ${src} NAME_WE)
      add_executable(${name} ${src})
      set_target_properties(${name} PROPERTIES AUTOMOC OFF)
      target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
      target_link_libraries(${name} PRIVATE orbisight_model)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      list(APPEND names ${name})
    endforeach()
    # Writes the seed corpora with the program's own writers (tests/fuzz/corpus).
    add_executable(make-corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/make-corpus.cpp)
    set_target_properties(make-corpus PROPERTIES AUTOMOC OFF)
    target_link_libraries(make-corpus PRIVATE orbisight_model)
    add_custom_target(fuzzers DEPENDS ${names} make-corpus)
  endfunction()
  cmake_language(DEFER CALL orbisight_add_fuzzers)
endif()
