#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 10) on seeds taken
# from the game's own files. A long run: ./fuzz/run.sh 3600
#
# An input that takes more than INPUT_SECONDS (default 10) is a finding, as a crash is. What
# the code under test prints (the property-list reader's line for each malformed input) is
# closed off, so a target's log holds libFuzzer's own lines and its reports only.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
input_seconds="${INPUT_SECONDS:-10}"
out=build-fuzz
command -v clang++ >/dev/null || { echo "fuzz/run.sh: clang++ is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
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
for name in plist input_script mp3_probe flags; do
  echo "fuzz_$name: $seconds s"
  "$out/fuzz_$name" -max_total_time="$seconds" -timeout="$input_seconds" -max_len=65536 \
    -close_fd_mask=3 -print_final_stats=0 "$out/corpus/$name" >"$out/$name.log" 2>&1 ||
    { tail -40 "$out/$name.log"; exit 1; }
done
echo "no crash"
