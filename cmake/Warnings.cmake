# Warnings are errors everywhere in our own code. No -ffast-math: single-precision results are observable.
add_library(ip_warnings INTERFACE)
target_compile_options(ip_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers)
# GCC 12 reports -Wrestrict falsely when a short literal is assigned to a std::string through a pointer in
# optimised builds (GCC bug 105329); the warning is sound again in GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(ip_warnings INTERFACE -Wno-restrict)
endif()

add_library(ip_sanitize INTERFACE)
if(IP_SANITIZE)
  # float-cast-overflow is not part of "undefined": a double or float converted to a type that cannot hold it.
  target_compile_options(ip_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(ip_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
