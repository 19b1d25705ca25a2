# cleavix_add_test(NAME SOURCES a.cpp b.cpp LIBRARIES lib1 lib2 [LABELS l])
# builds one GoogleTest executable and registers its cases with CTest.
# CLEAVIX_SOURCE_DIR is the repository, also when the engine builds alone.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH CLEAVIX_REPOSITORY_DIR)
function(cleavix_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    CLEAVIX_SOURCE_DIR="${CLEAVIX_REPOSITORY_DIR}"
    CLEAVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

if(CLEAVIX_TESTS)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  include(GoogleTest)
endif()

# cleavix_add_benchmark(NAME SOURCES ... LIBRARIES ...): a Google Benchmark
# executable; figures are ratios against a baseline measured in the same run.
function(cleavix_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} benchmark::benchmark)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/bench/support")
  target_compile_definitions(${name} PRIVATE
    CLEAVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    CLEAVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()
