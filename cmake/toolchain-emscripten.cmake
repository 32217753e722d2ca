# WebAssembly with Debian's emscripten: its own toolchain file, plus what
# Debian's packaging needs around it. The programs and tests run under node,
# which CTest puts before every test command.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs its JavaScript optimizer with the node on PATH, which finds
# Debian's acorn (package node-acorn) only through NODE_PATH when it is not
# Debian's own node: set for the configure checks here, and for every link
# of the build through the launcher.
set(ENV{NODE_PATH} /usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/node-run.sh
    CACHE FILEPATH "Runs a program built with emscripten under node" FORCE)

# The engine reports failures with C++ exceptions, which emscripten leaves
# uncaught unless told otherwise; memory may grow past the first 16 MiB.
# WebAssembly's 128-bit vectors carry the engine's SSE2 line search
# (emscripten maps the SSE2 intrinsics onto them, integer operations only,
# so the bytes found are the same); every current browser and node have them.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -msimd128 -msse2")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -msimd128 -sALLOW_MEMORY_GROWTH=1")
