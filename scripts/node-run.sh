#!/usr/bin/env bash
# Runs a program built with emscripten (PROGRAM.js beside PROGRAM.wasm)
# under node; the emulator of the wasm preset.
#   scripts/node-run.sh PROGRAM.js [ARGUMENT...]
# Node 18 and later have fetch(), which emscripten 3.1.6 takes for a
# browser's, and then it fails to load the .wasm file from a path: fetch is
# turned off. NODE_PATH lets a node of another origin than Debian's find
# Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
exec node --no-experimental-fetch "$@"
