# One static library per layer folder; every .cpp below the folder is part of it,
# so adding a type never means editing a build file. EXCLUDE names sub-folders that are
# libraries of their own, higher up.
function(torvane_add_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
  endforeach()
  if(NOT sources)
    # A layer whose folder holds only headers (or nothing yet) still takes part in the graph.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# What nearly every test source includes, parsed once per test program instead of once per
# source. JSON joins it only for the programs whose sources mostly read or write it (JSON).
set(TORVANE_TEST_PCH
  <gtest/gtest.h>
  <algorithm> <atomic> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <limits> <map>
  <memory> <mutex> <optional> <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)

# One GoogleTest executable per tested folder, registered test by test with CTest.
function(torvane_add_tests name folder)
  cmake_parse_arguments(ARG "JSON" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} torvane_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(${name} PRIVATE ${TORVANE_TEST_PCH})
  if(TORVANE_TESTS_O0)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  if(ARG_JSON)
    target_precompile_headers(${name} PRIVATE <nlohmann/json.hpp>)
  endif()
  # Test names are the suites' own: a parameter printed into a name (a byte dump of a struct, an
  # address) would change with every build.
  # The user's folder is the build tree's, so no test writes into the real one.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TORVANE_DATA=${PROJECT_SOURCE_DIR}/data"
    ENVIRONMENT_MODIFICATION "TORVANE_HOME=set:${PROJECT_BINARY_DIR}/test-home")
endfunction()

# One Google Benchmark program per area.
function(torvane_add_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE TORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
