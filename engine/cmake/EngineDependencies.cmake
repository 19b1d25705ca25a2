# Libraries from Debian's packages (installed by setup/setup.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(pugixml REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_path(PICOJSON_INCLUDE_DIR picojson.h REQUIRED)
# Debian's cpp-httplib is a compiled library: its users need the flags it
# was built with, which its pkg-config file carries.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_program(FLATC_EXECUTABLE flatc REQUIRED)
find_path(FLATBUFFERS_INCLUDE_DIR flatbuffers/flatbuffers.h REQUIRED)

add_library(third_party_chipmunk INTERFACE)
target_include_directories(third_party_chipmunk SYSTEM INTERFACE "${CHIPMUNK_INCLUDE_DIR}")
target_link_libraries(third_party_chipmunk INTERFACE "${CHIPMUNK_LIBRARY}" m)

add_library(third_party_json INTERFACE)
target_include_directories(third_party_json SYSTEM INTERFACE "${PICOJSON_INCLUDE_DIR}")

add_library(third_party_httplib INTERFACE)
target_link_libraries(third_party_httplib INTERFACE PkgConfig::CPP_HTTPLIB Threads::Threads)
