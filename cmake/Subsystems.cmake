# Every subsystem folder carries its own CMakeLists.txt, so that each area of
# the code base names its own sources, tests and needs; a folder without one
# is not built yet. CLEAVIX_SKIP_FOLDERS (folders relative to the top, such
# as "tests/physics") leaves folders out while someone is in the middle of
# changing them.
set(CLEAVIX_SKIP_FOLDERS "" CACHE STRING "folders to leave out of the build")

function(cleavix_folder_skipped folder result)
  file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  if(relative IN_LIST CLEAVIX_SKIP_FOLDERS)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(cleavix_add_subsystems)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    cleavix_folder_skipped("${child}" skipped)
    if(NOT skipped AND IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

function(cleavix_add_folder_if_present folder)
  cleavix_folder_skipped("${folder}" skipped)
  if(NOT skipped AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
    add_subdirectory("${folder}")
  endif()
endfunction()

# engine/ builds alone too, so it skips its own areas by their names.
foreach(_folder IN LISTS CLEAVIX_SKIP_FOLDERS)
  if(_folder MATCHES "^engine/([^/]+)$")
    list(APPEND ENGINE_SKIP_AREAS "${CMAKE_MATCH_1}")
  endif()
endforeach()

# A game folder's library (src/<area>) joins the `game` interface target, as
# an engine area's (engine_library) joins `engine`.
function(cleavix_game_library target)
  set_property(GLOBAL APPEND PROPERTY CLEAVIX_GAME_LIBRARIES ${target})
endfunction()
