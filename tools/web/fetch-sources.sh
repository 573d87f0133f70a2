#!/usr/bin/env bash
# fetch-sources.sh <dir> <source package>...: unpacks Debian's sources of the packages into
# <dir>/<package>/ (the newest version in the archive the system installs from), through a
# deb-src list of its own under <dir>/apt: the system's apt configuration is not changed.
# A package already unpacked there is not fetched again.
set -euo pipefail
dir=$(realpath -m "$1")
shift
apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

# The same archives and suites as the system's binary sources, as deb-src lines.
list=$apt_dir/sources.list
: >"$list.new"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk '
    function flush() {
      if (types ~ /deb/ && uris != "" && suites != "")
        for (i = 1; i <= split(suites, s, " "); i++)
          printf "deb-src [signed-by=%s] %s %s %s\n", key, uris, s[i], comps
      types = uris = suites = comps = key = ""
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ { $1 = ""; types = $0 }
    /^URIs:/ { $1 = ""; uris = substr($0, 2) }
    /^Suites:/ { $1 = ""; suites = substr($0, 2) }
    /^Components:/ { $1 = ""; comps = substr($0, 2) }
    /^Signed-By:/ { $1 = ""; key = substr($0, 2) }
    END { flush() }
  ' "$f" | grep -v 'signed-by=\]' >>"$list.new" || true
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >>"$list.new"
fi
[ -s "$list.new" ] || { echo "fetch-sources: no Debian archive found in /etc/apt" >&2; exit 1; }
mv "$list.new" "$list"

apt_opts=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
need=()
for p in "$@"; do [ -d "$dir/$p" ] || need+=("$p"); done
[ ${#need[@]} -eq 0 ] && exit 0
[ -n "$(ls "$apt_dir/lists" 2>/dev/null | grep -v partial)" ] || apt-get "${apt_opts[@]}" update -qq
for p in "${need[@]}"; do
  work=$dir/.fetch-$p
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get "${apt_opts[@]}" source -qq "$p" >/dev/null)
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$src" ] || { echo "fetch-sources: no source unpacked for $p" >&2; exit 1; }
  mv "$src" "$dir/$p"
  rm -rf "$work"
done
