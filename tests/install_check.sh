#!/usr/bin/env bash
# What `cmake --install` lays out, checked as a user meets it:
#   install_check.sh SOURCE_DIR BUILD_DIR DATA_DIR
# DATA_DIR is the data folder the build installs (CAELVISTA_DATA_DIR).
# - the desktop entry and the AppStream metadata pass their validators;
# - the program, every tool, the icons and the licence are installed;
# - an installed tool run from an empty folder finds the installed data;
# - the program started from an empty folder without data says where it looked.
# Exit 77 (skipped) when the validators or the built data are missing.
set -uo pipefail
src=$1 build=$2 data=$3
for prog in desktop-file-validate appstreamcli; do
  command -v "$prog" >/dev/null || { echo "skipped: $prog not installed"; exit 77; }
done
[ -f "$data/YBSC1.CVA" ] || { echo "skipped: no data in $data"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

desktop-file-validate "$src/resources/org.caelvista.Caelvista.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$src/resources/org.caelvista.Caelvista.metainfo.xml" >/dev/null \
  || fail "AppStream metadata: $(appstreamcli validate --no-net "$src/resources/org.caelvista.Caelvista.metainfo.xml")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null 2>"$work/install.log" || fail "install: $(cat "$work/install.log")"
p=$work/prefix
for f in bin/caelvista bin/caelvista-render bin/caelvista-render-pdf bin/caelvista-ephem bin/caelvista-info \
         bin/caelvista-settings bin/caelvista-scope bin/caelvista-catalogs \
         share/caelvista/YBSC1.CVA share/caelvista/PTERMS.CVA \
         share/applications/org.caelvista.Caelvista.desktop share/metainfo/org.caelvista.Caelvista.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.caelvista.Caelvista.png \
         share/icons/hicolor/scalable/apps/org.caelvista.Caelvista.svg share/doc/caelvista/copyright; do
  [ -e "$p/$f" ] || fail "$f not installed"
done
for f in CVA.CFG MATH.CVA chart.png; do
  [ -e "$p/share/caelvista/$f" ] && fail "the user's $f was installed"
done

# An installed tool in an empty folder draws from the installed data.
mkdir -p "$work/empty"
(cd "$work/empty" && "$p/bin/caelvista-render" --out chart.png --size 320x200 --utc 2024-03-01T21:00) \
  || fail "installed caelvista-render did not find its data"
[ -s "$work/empty/chart.png" ] || fail "no chart written"
(cd "$work/empty" && "$p/bin/caelvista-ephem" --utc 2024-03-01T21:00 --lat 45 --lon-west 0 --tz 0 \
  | grep -q '"planetaryTerms"\|"Mars"') || fail "installed caelvista-ephem"

# The program without any data: the folders it looked in, on stderr.
rm -rf "$p/share/caelvista"
out=$(cd "$work/empty" && env -u CAELVISTA_DATA HOME="$work/home" XDG_DATA_HOME="" QT_QPA_PLATFORM=offscreen \
      timeout 10 "$p/bin/caelvista" 2>&1 </dev/null)
echo "$out" | grep -q "looked in: .*$work/empty.*$work/home/.local/share/caelvista.*$p/share/caelvista" \
  || fail "the program did not say where it looked: $out"
echo "install layout, installed tools and the data search: ok"
