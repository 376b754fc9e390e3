#!/usr/bin/env bash
# Builds the catalogue files the program reads into OUTDIR (default: data/ in
# the repository) when any of them is missing:
#   bash scripts/build-data.sh [OUTDIR]
# Fetches the published sources once (scripts/fetch-sources.sh), builds the
# catalogue builder (build/, target caelvista-catalogs) and runs it. Files
# that are all present are left alone; delete one to rebuild the set.
set -euo pipefail
caller_dir=$(pwd)
cd "$(dirname "$0")/.."
repo=$(pwd)
if [ $# -ge 1 ]; then
  case "$1" in
    /*) out=$1 ;;
    *) out="$caller_dir/$1" ;;
  esac
else
  out="$repo/data"
fi

files=(YBSC1.CVA YBSC2.CVA SAO1.CVA SAO2.CVA SAC1.CVA SAC2.CVA SHAPES.CVA CONS.CVA BOUNDS.CVA
       LABELS.CVA LOCATION.CVA PINDEX.CVA PTERMS.CVA PRECISE.CVA NAMES.CVA images/CREDITS.txt)
missing=()
for f in "${files[@]}"; do
  [ -s "$out/$f" ] || missing+=("$f")
done
if ((${#missing[@]} == 0)); then
  echo "catalogue files present in $out"
  exit 0
fi
echo "building the catalogue files into $out (missing: ${missing[*]})"

start=$(date +%s)
bash scripts/deps.sh run
bash scripts/fetch-sources.sh
if [ -f build/CMakeCache.txt ]; then
  cmake -S . -B build >/dev/null
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAELVISTA_TESTS=OFF -DCAELVISTA_BENCH=OFF >/dev/null
fi
cmake --build build -j "$(nproc)" --target caelvista-catalogs
mkdir -p "$out"
build/tools/caelvista-catalogs "$out" --sources "$repo/.cache/sources"
echo "catalogue files built in $(($(date +%s) - start)) s"
