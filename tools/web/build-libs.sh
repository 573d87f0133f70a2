#!/usr/bin/env bash
# build-libs.sh <dir>: builds the C libraries the game links, for WebAssembly, from Debian's
# own sources of them (fetch-sources.sh), as static libraries installed under <dir>/prefix:
# SDL2, SDL2_image (its stb_image backend: PNG and JPEG), FreeType, SDL2_ttf, SDL2_mixer
# (WAVE and MP3 through dr_mp3), tinyxml2 and SQLite. Emscripten's own "ports" of them would
# download at build time. Done once: the stamp <dir>/prefix/.built-<version> keeps it, so a
# second run returns at once; a change to this script's VERSION builds them again.
set -euo pipefail
VERSION=1
dir=$(realpath -m "$1")
prefix=$dir/prefix
stamp=$prefix/.built-$VERSION
[ -f "$stamp" ] && exit 0

here=$(cd "$(dirname "$0")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${LL_JOBS:-$(nproc 2>/dev/null || echo 2)}

src=$dir/src
work=$dir/work
log=$dir/build-libs.log
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
: >"$log"
echo "web: building SDL2, SDL2_image, FreeType, SDL2_ttf, SDL2_mixer, tinyxml2, SQLite" \
     "for WebAssembly from Debian's sources (once; log in $log)"
"$here/fetch-sources.sh" "$src" libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype \
  tinyxml2 sqlite3 >>"$log" 2>&1

flags="-O2"
cmake_lib() {  # cmake_lib <name> <source dir> <cmake options...>
  local name=$1 from=$2
  shift 2
  echo "  $name" >&2
  {
    emcmake cmake -S "$from" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$work/$name" -j "$jobs"
    cmake --install "$work/$name"
  } >>"$log" 2>&1 || { echo "web: building $name failed; see $log" >&2; tail -n 30 "$log" >&2; exit 1; }
}

cmake_lib SDL2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_STATIC_PIC=OFF
sdl=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")
cmake_lib FreeType "$src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib SDL2_image "$src/libsdl2-image" "${sdl[@]}" -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_BMP=ON
cmake_lib SDL2_ttf "$src/libsdl2-ttf" "${sdl[@]}" -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
cmake_lib SDL2_mixer "$src/libsdl2-mixer" "${sdl[@]}" -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_WAVE=ON
cmake_lib tinyxml2 "$src/tinyxml2" -Dtinyxml2_BUILD_TESTING=OFF

# SQLite: its one-file form is generated on the host (with tclsh), then compiled once.
echo "  SQLite" >&2
{
  mkdir -p "$work/sqlite"
  cd "$work/sqlite"
  "$src/sqlite3/configure" --disable-tcl --disable-readline >/dev/null
  make -j "$jobs" sqlite3.c sqlite3.h
  emcc $flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
    -c sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h "$prefix/include/"
} >>"$log" 2>&1 || { echo "web: building SQLite failed; see $log" >&2; tail -n 30 "$log" >&2; exit 1; }

rm -rf "$work"
touch "$stamp"
echo "web: libraries built in $prefix"
