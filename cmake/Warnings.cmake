# Warnings are errors everywhere in our own code. No -ffast-math: single-precision results are observable.
add_library(ip_warnings INTERFACE)
target_compile_options(ip_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror
  -Wno-missing-field-initializers)

add_library(ip_sanitize INTERFACE)
if(IP_SANITIZE)
  target_compile_options(ip_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ip_sanitize INTERFACE -fsanitize=address,undefined)
endif()
