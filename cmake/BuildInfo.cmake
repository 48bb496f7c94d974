# The version, git revision and build flavour are baked in at configure time, both as
# constants (Version.h) and as the "BuildInfo" text resource that the game reads at run time.
# Release builds go to players, so they pin no test authority unless told otherwise.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(TORVANE_RETAIL_DEFAULT ON)
else()
  set(TORVANE_RETAIL_DEFAULT OFF)
endif()
option(TORVANE_RETAIL "Build for release to players (no test certificate pinned)" ${TORVANE_RETAIL_DEFAULT})

execute_process(COMMAND git rev-parse --short=12 HEAD
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE TORVANE_GIT_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET RESULT_VARIABLE git_result)
if(NOT git_result EQUAL 0 OR TORVANE_GIT_REVISION STREQUAL "")
  set(TORVANE_GIT_REVISION "unknown")
endif()

# The commit's own time keeps the resource (and everything built on it) the same between
# two configures of one revision.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC git log -1 --format=%cd --date=format-local:%Y-%m-%dT%H:%M:%SZ
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE TORVANE_BUILD_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET RESULT_VARIABLE git_date_result)
if(NOT git_date_result EQUAL 0 OR TORVANE_BUILD_DATE STREQUAL "")
  string(TIMESTAMP TORVANE_BUILD_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)
endif()

if(TORVANE_RETAIL)
  set(TORVANE_IS_RETAIL "True")
  set(TORVANE_IS_RETAIL_CPP "true")
else()
  set(TORVANE_IS_RETAIL "False")
  set(TORVANE_IS_RETAIL_CPP "false")
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(TORVANE_IS_ENGINE_DEVELOPMENT "True")
else()
  set(TORVANE_IS_ENGINE_DEVELOPMENT "False")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/Version.h.in ${PROJECT_BINARY_DIR}/generated/Version.h @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildInfo.in ${PROJECT_BINARY_DIR}/generated/BuildInfo @ONLY)
file(READ ${PROJECT_BINARY_DIR}/generated/BuildInfo TORVANE_BUILD_INFO_TEXT)
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildInfoResource.h.in ${PROJECT_BINARY_DIR}/generated/BuildInfoResource.h @ONLY)
