#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test, when missing.
# Uses sudo when not run as root. Safe to run again: it installs only what is absent.
# With "web": also what the browser build and its test need (./web, ./test).
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # engine
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libgl-dev libgl1-mesa-dev libgl1-mesa-dri libsqlite3-dev libtinyxml2-dev
  libfontconfig-dev libfreetype-dev
  # fonts: "Arial" resolves to Liberation Sans; Korean text falls back to Nanum
  fonts-liberation2 fonts-dejavu-core fonts-nanum
  # asset generator
  libcairo2-dev libmp3lame-dev
  # opening the feedback and store links in the browser
  xdg-utils
  # tests and benchmarks (rendering tests run under Xvfb with Mesa's software GL)
  googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # the window under a real window manager, keys pressed through the X test extension
  openbox libxtst-dev
  # the fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
)
if [ "${1:-}" = web ]; then
  packages+=(
    # the browser build: Emscripten, and the libraries' Debian sources unpacked
    # (dpkg-source) and SQLite's one-file form made (tclsh)
    emscripten dpkg-dev tcl
    # its test: Playwright drives Debian's chromium
    chromium
  )
  # Node.js and npm, unless a Node.js of another origin (with its npm) is installed.
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq || echo "warning: apt-get update failed; trying with the lists we have" >&2
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
