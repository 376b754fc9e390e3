#!/usr/bin/env bash
# Installs what building and running need, builds the program and the tools
# (not the tests or the benchmarks), builds the data files into data/ when they
# are missing, and starts the program in that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCAELVISTA_TESTS=OFF -DCAELVISTA_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
bash scripts/build-data.sh data
cd data
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x ../build/src/app/caelvista ]; then
  exec ../build/src/app/caelvista "$@"
fi
# Without a display: tonight's sky from the default settings, as an ephemeris
# and as a chart image.
echo "No display (DISPLAY is not set): printing tonight's ephemeris and writing data/chart.png instead of opening the window."
now=$(date -u +%Y-%m-%dT%H:%M)
../build/tools/caelvista-ephem --utc "$now" --lat 44.6 --lon-west 63.6 --tz 4
if [ -x ../build/tools/caelvista-render ]; then
  ../build/tools/caelvista-render --utc "$now" --out chart.png --size 1600x1000
  echo "chart written to data/chart.png"
fi
