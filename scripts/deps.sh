#!/usr/bin/env bash
# Installs the Debian packages that are missing:
#   bash scripts/deps.sh run    what building and running the program and the tools need
#   bash scripts/deps.sh        that, and what the tests, the benchmarks and their peers need
set -euo pipefail
# Building and running: the compiler and build tools, Qt, the libraries the
# program links (the INDI client library among them), the chart's font, the image viewer's launcher and the time
# zones. (scripts/fetch-sources.sh installs npm when it is missing.)
run_packages=(build-essential cmake ninja-build ccache pkg-config
              qt6-base-dev qt6-serialport-dev libsqlite3-dev
              libfreetype-dev libfontconfig-dev zlib1g-dev fonts-dejavu-core
              libcli11-dev nlohmann-json3-dev libindi-dev xdg-utils tzdata)
# Tests: GoogleTest and Google Benchmark, clang with its sanitizer and fuzzer
# runtime, the X server test's tools, the PDF and image tools, the telescope
# peers (INDI, socat), the peer ephemeris, zdump (the zone files' second reader), KStars' comet and asteroid files, and the packaging checks.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev
               clang libclang-rt-14-dev
               xvfb xdotool openbox x11-utils x11-apps imagemagick poppler-utils
               indi-bin socat iproute2 swetest swe-basic-data
               dpkg-dev desktop-file-utils appstream kstars-data libc-bin)
packages=("${run_packages[@]}")
[ "${1:-}" = run ] || packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
