# The engine as a project of its own (cmake -S engine): the language level,
# the warnings and the libraries that a game's build would set, an include
# root that holds nothing but the engine, and the tests that a given list
# file adds (ENGINE_TEST_LIST; setup/engine-alone.sh names the repository's).
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
include("${CMAKE_CURRENT_LIST_DIR}/EngineWarnings.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/EngineDependencies.cmake")

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _engine_folder)
set(ENGINE_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/engine-include")
file(MAKE_DIRECTORY "${ENGINE_INCLUDE_ROOT}")
file(CREATE_LINK "${_engine_folder}" "${ENGINE_INCLUDE_ROOT}/engine" SYMBOLIC)

# Quoted includes also look beside the including file, which the include
# root can't limit: no include of the engine's climbs out of its folder.
file(GLOB_RECURSE _engine_code "${_engine_folder}/*.h" "${_engine_folder}/*.cpp")
foreach(_file IN LISTS _engine_code)
  file(STRINGS "${_file}" _climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  if(_climbing)
    message(FATAL_ERROR "${_file} includes a file outside the engine: ${_climbing}")
  endif()
endforeach()

set(ENGINE_TEST_LIST "" CACHE FILEPATH "a CMake file that adds the engine's tests")
