# The engine's warning flags hold for the whole code base.
include("${CMAKE_SOURCE_DIR}/engine/cmake/EngineWarnings.cmake")
