#!/usr/bin/env bash
# Regenerates the committed assets under res/: builds asset_gen on its own (it does not need the
# game's libraries), draws the pictures into res/HD and res/HDR and the icon into res/icon,
# synthesises res/sounds, copies the number font and its licence from Debian's
# fonts-dejavu-core, then checks the whole tree.
#
#   tools/generate-assets.sh            (build directory: build-assets, or $ASSET_GEN_BUILD)
#
# Needs: cmake, a C++20 compiler, libcairo2-dev, libmp3lame-dev, libtinyxml2-dev, pkg-config,
# and fonts-dejavu-core (for the title's typeface and the number font).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ASSET_GEN_BUILD:-$repo/build-assets}"
res="$repo/res"
font_src=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
licence_src=/usr/share/doc/fonts-dejavu-core/copyright

generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$repo/tools/asset_gen" -B "$build" "${generator[@]}" >/dev/null
fi
cmake --build "$build" --target asset_gen
asset_gen="$build/asset_gen"
if [[ ! -x "$asset_gen" ]]; then
  echo "generate-assets: asset_gen was not built (missing libcairo2-dev, libmp3lame-dev or libtinyxml2-dev?)" >&2
  exit 1
fi

"$asset_gen" "$res"

mkdir -p "$res/fonts"
if [[ -f "$font_src" && -f "$licence_src" ]]; then
  cp "$font_src" "$res/fonts/number.ttf"
  {
    echo "res/fonts/number.ttf is DejaVu Sans Bold (DejaVuSans-Bold.ttf), unmodified, as shipped"
    echo "by Debian's fonts-dejavu-core package. Its copyright and licence, from that package:"
    echo
    cat "$licence_src"
  } >"$res/fonts/LICENSE-number.txt"
elif [[ -f "$res/fonts/number.ttf" ]]; then
  echo "generate-assets: $font_src not found (fonts-dejavu-core); keeping the committed copy" >&2
else
  echo "generate-assets: $font_src not found; install fonts-dejavu-core" >&2
  exit 1
fi

"$asset_gen" --check "$res" >/dev/null
echo "generate-assets: res/ regenerated and checked"
