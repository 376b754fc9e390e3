#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: a normal build
# (with the benchmarks compiled) and an AddressSanitizer + UBSan build with
# clang (which also builds the fuzz targets and runs each briefly).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAELVISTA_TESTS=ON -DCAELVISTA_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
# The tests that need the real catalogues (the search on real data, the
# screens, the program under a virtual X server) run on the data built here.
bash scripts/build-data.sh data
export CAELVISTA_DATA="$PWD/data" CAELVISTA_SHOT_DIR="$PWD/build/screens"
mkdir -p "$CAELVISTA_SHOT_DIR"
ctest --test-dir build --output-on-failure -j "$jobs"

CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCAELVISTA_SANITIZE=ON -DCAELVISTA_FUZZ=ON -DCAELVISTA_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# A short run of every fuzz target from an empty corpus; an input that runs
# longer than 30 s is reported as a hang instead of stalling the run.
for f in build-asan/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  echo "fuzzing $(basename "$f") for 10 s"
  "$f" -seed=1 -max_total_time=10 -timeout=30 -rss_limit_mb=2048 >/dev/null 2>"build-asan/$(basename "$f").log" \
    || { tail -n 40 "build-asan/$(basename "$f").log"; exit 1; }
done
echo "all tests passed"
