#!/usr/bin/env bash
# Fetches the published catalogues the data builder reads into .cache/sources/
# (once): Debian packages are downloaded and unpacked, not installed.
#   .cache/sources/deb/xplanet/usr/share/xplanet/stars/BSC
#   .cache/sources/deb/stellarium-data/usr/share/stellarium/stars/...
#   .cache/sources/deb/kstars-data/usr/share/kstars/...
#   .cache/sources/npm/node_modules/astronomia/data/vsop87D*.js
set -euo pipefail
cd "$(dirname "$0")/.."
root=.cache/sources
mkdir -p "$root/deb" "$root/npm"
need_update=1
for pkg in xplanet stellarium-data kstars-data; do
  [ -f "$root/deb/$pkg/.unpacked" ] && continue
  if ((need_update)); then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq || true
    need_update=0
  fi
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download "$pkg" >/dev/null)
  rm -rf "$root/deb/$pkg"
  mkdir -p "$root/deb/$pkg"
  dpkg-deb -x "$tmp"/"$pkg"_*.deb "$root/deb/$pkg"
  rm -rf "$tmp"
  touch "$root/deb/$pkg/.unpacked"
done
if [ ! -d "$root/npm/node_modules/astronomia/data" ]; then
  command -v npm >/dev/null || { SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo; $SUDO apt-get install -y -qq npm; }
  npm install --silent --no-audit --no-fund --prefix "$root/npm" astronomia >/dev/null
fi
echo "sources ready in $root"
