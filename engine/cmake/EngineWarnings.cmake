# Zero warnings with -Wall -Wextra on our own code. Third-party sources that
# we compile (the SQLite amalgamation) switch them off on their own target.
add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endif()
