# Warnings are errors for everything the project compiles itself.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

if(JIGSY_SANITIZE)
  # GCC's undefined-behaviour set leaves out float-to-integer overflow; it is asked for by name.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(JIGSY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(JIGSY_THREAD_SANITIZER)
  # GCC 12 reports false buffer overflows in the standard library's inlined copies once
  # ThreadSanitizer's instrumentation is on.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-stringop-overflow)
  add_link_options(-fsanitize=thread)
endif()
