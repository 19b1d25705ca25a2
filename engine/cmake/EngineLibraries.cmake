# How the engine's areas are built, in a game's build and alone alike.
#
# ENGINE_INCLUDE_ROOT is the folder that holds engine/, so that code includes
# "engine/<area>/<file>.h". Built alone, it is a folder of the build with
# nothing in it but a link to engine/: a header outside the engine can't be
# included by mistake.
if(NOT DEFINED ENGINE_INCLUDE_ROOT)
  cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _engine_folder)
  cmake_path(GET _engine_folder PARENT_PATH ENGINE_INCLUDE_ROOT)
endif()

# ENGINE_SKIP_AREAS (area folder names, such as "physics") leaves areas out
# while someone is in the middle of changing them.
set(ENGINE_SKIP_AREAS "${ENGINE_SKIP_AREAS}" CACHE STRING "engine areas to leave out of the build")

# An area's library (engine/<area>/CMakeLists.txt calls this with its target)
# joins the `engine` interface target.
function(engine_library target)
  target_include_directories(${target} PUBLIC "${ENGINE_INCLUDE_ROOT}")
  set_property(GLOBAL APPEND PROPERTY ENGINE_LIBRARIES ${target})
endfunction()

# Every area folder with a CMakeLists.txt of its own, in name order.
function(engine_add_areas)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT child IN_LIST ENGINE_SKIP_AREAS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()
