# The engine's own tests, for a build of engine/ alone (setup/engine-alone.sh
# passes this file as ENGINE_TEST_LIST): the folders whose programs use
# nothing but the engine and the shared test helpers. A game's build adds
# the same folders through tests/CMakeLists.txt.
set(CLEAVIX_TESTS ON)
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/Testing.cmake")
foreach(folder support engine files physics net widgets tilemap audio jni particles)
  add_subdirectory("${CMAKE_CURRENT_LIST_DIR}/${folder}" "${CMAKE_BINARY_DIR}/tests/${folder}")
endforeach()
