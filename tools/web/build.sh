#!/usr/bin/env bash
# tools/web/build.sh [DIR]: builds the game for the browser into DIR/game/site (DIR is
# build-web when not given): the libraries first, from Debian's sources, once (kept in
# DIR/deps), then the game with Emscripten. Expects what `tools/install-deps.sh web` installs.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=$(realpath -m "${1:-build-web}")
# Debian's Emscripten runs on Node.js with Debian's own modules (acorn among them).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
export LL_JOBS=$jobs
tools/web/build-libs.sh "$dir/deps"
emcmake cmake -S . -B "$dir/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLL_BUILD_TESTS=OFF \
  -DLL_BUILD_BENCH=OFF -DLL_WEB_PREFIX="$dir/deps/prefix" >/dev/null
cmake --build "$dir/game" -j "$jobs"
