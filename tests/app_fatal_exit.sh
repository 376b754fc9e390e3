#!/usr/bin/env bash
# A fatal start-up error ends the program with exit status 1 once its message
# is closed: started on a settings file too short to be one, the program shows
# its "CVA Error" box; Return closes it and the process must end with 1.
#   app_fatal_exit.sh CAELVISTA
# Exit 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
# The program runs in the folder given here, whatever folder the caller names.
unset CAELVISTA_DATA
app=$1
for prog in Xvfb xdotool; do
  command -v "$prog" >/dev/null || { echo "skipped: $prog not installed"; exit 77; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Under the leak checker: the desktop bus library that Qt's X platform loads
# keeps a buffer to the end of the process; ours are still checked.
printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
fi

cd "$work"
printf 'short' >short.cfg
XDG_RUNTIME_DIR="$work" LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" QT_QPA_PLATFORM=xcb "$app" short.cfg >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
win=""
for _ in $(seq 100); do
  win=$(xdotool search --name '^CVA Error$' 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || { echo "FAIL: no CVA Error box appeared"; cat "$work/app.log"; exit 1; }
for _ in 1 2 3 4 5; do
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus --sync "$win" 2>/dev/null
  xdotool key Return
  for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break 2; sleep 0.1; done
done
kill -0 "$app_pid" 2>/dev/null && { echo "FAIL: the program did not end after its fatal message"; exit 1; }
wait "$app_pid"
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status after a fatal start-up error, not 1"; exit 1; }
echo "ok: exit status 1 after the fatal message"
