# The warnings every build of the project's sources takes, the main one and the fuzz targets'.
add_compile_options(-Wall -Wextra -Werror)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The token walks join their tests on booleans with & and | on purpose, so that passing a
  # token by takes no branch per test.
  add_compile_options(-Wno-bitwise-instead-of-logical)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 at -O3 reports impossible overlaps inside std::string's own copies (a known false
  # positive of -Wrestrict); the warning says nothing about our code there.
  add_compile_options(-Wno-restrict)
endif()
