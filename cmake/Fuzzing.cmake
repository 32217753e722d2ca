# VERNOLAK_FUZZ: everything is built with coverage for libFuzzer and with the
# address and undefined-behaviour sanitizers (no recovery), so that a fault
# anywhere in the engine ends a fuzz run.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VERNOLAK_FUZZ needs Clang with its libFuzzer runtime (libclang-rt-dev)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
