#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(build-essential cmake ninja-build ccache pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-serialport-dev libsqlite3-dev
          clang libclang-rt-14-dev
          libfreetype-dev libfontconfig-dev zlib1g-dev
          xvfb xdotool openbox x11-utils x11-apps imagemagick
          poppler-utils fonts-dejavu-core
          indi-bin socat iproute2
          libcli11-dev nlohmann-json3-dev swetest swe-basic-data
          tzdata libc-bin)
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
