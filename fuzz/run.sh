#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 10) on seeds taken
# from the game's own files. A long run: ./fuzz/run.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
out=build-fuzz
cmake -S fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$out" -j 6 >/dev/null
seed() {  # seed NAME FILES...: a fresh corpus of the given files
  local dir="$out/corpus/$1"
  mkdir -p "$dir"
  shift
  for f in "$@"; do
    if [ -f "$f" ]; then cp "$f" "$dir/"; fi
  done
}
seed plist res/locales/*.xml
printf '# the gear\n0.5 down 584 904\n0.6 up 584 904\n1 key back\n2 background\n3 foreground\n' \
  >"$out/script.seed"
seed input_script "$out/script.seed"
seed mp3_probe res/sounds/collide.mp3 res/sounds/popup.mp3
printf -- '--headless\0--frames\00060\0--input\0in.txt\0--window=480x720' >"$out/flags.seed"
seed flags "$out/flags.seed"
printf '\x40\x0d\x03\x00' >"$out/level.seed"
seed level_code "$out/level.seed"
for name in plist input_script mp3_probe flags level_code; do
  echo "fuzz_$name: $seconds s"
  "$out/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -print_final_stats=0 \
    "$out/corpus/$name" 2>"$out/$name.log" || { tail -40 "$out/$name.log"; exit 1; }
done
echo "no crash"
