#!/usr/bin/env bash
# The real program under a virtual X server: started in a copy of a data
# folder, the keys Shift+Z (Zoom In Full) then Alt+S (Save) must leave a
# CVA.CFG whose field size is 2 degrees, and the chart must show stars.
#   app_xvfb.sh CAELVISTA SETTINGS_TOOL DATA_DIR
# CAELVISTA_XVFB_DISPLAY picks the display number (default: a free one).
# Exit 77 (skipped) when Xvfb, xdotool or the data are missing.
set -uo pipefail
# The program runs in the folder given here, whatever folder the caller names.
unset CAELVISTA_DATA
app=$1 tool=$2 data=$3
for prog in Xvfb xdotool xwd convert; do
  command -v "$prog" >/dev/null || { echo "skipped: $prog not installed"; exit 77; }
done
[ -f "$data/YBSC1.CVA" ] || { echo "skipped: no data in $data"; exit 77; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$data"/*.CVA "$work"/
rm -f "$work/CVA.CFG"

if [ -n "${CAELVISTA_XVFB_DISPLAY:-}" ]; then
  display=":${CAELVISTA_XVFB_DISPLAY#:}"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
else
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -n1 "$work/display")"
fi
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
fi

cd "$work"
XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=xcb "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name '^Caelvista' 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: the main window did not appear"; cat "$work/app.log"; exit 1; }
# The window manager may take a moment to give the new window the focus:
# the keys are sent again until the file shows them (both are idempotent).
field=""
for attempt in $(seq 12); do
  sleep 1
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key shift+z
  sleep 0.3
  xdotool key alt+s
  for _ in $(seq 20); do
    field=$("$tool" dump CVA.CFG 2>/dev/null | sed -n 's/^fieldSize = //p')
    [ "$field" = "2" ] && break 2
    sleep 0.1
  done
done
[ "$field" = "2" ] || { echo "FAIL: fieldSize in CVA.CFG is '$field', not 2"; exit 1; }

# The chart shows stars: many lit pixels right of the panel.
xdotool key alt+z
sleep 1
xwd -root -silent | convert xwd:- -crop 1000x600+200+100 +repage -threshold 50% -format '%[fx:mean*w*h]' info: >"$work/lit" 2>/dev/null
lit=$(cut -d. -f1 <"$work/lit")
[ "${lit:-0}" -gt 200 ] || { echo "FAIL: the chart shows only $lit lit pixels"; exit 1; }
echo "ok: fieldSize 2 saved, chart with $lit lit pixels"
