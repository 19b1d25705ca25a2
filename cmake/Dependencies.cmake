# Libraries from Debian's packages (installed by setup/setup.sh): the
# engine's, which are all the game needs too.
include("${CMAKE_SOURCE_DIR}/engine/cmake/EngineDependencies.cmake")
