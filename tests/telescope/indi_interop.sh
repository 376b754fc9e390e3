#!/usr/bin/env bash
# Interoperability of the telescope protocol with INDI, software nobody here
# wrote:
#  1. INDI's LX200 client drivers (indi_lx200basic, indi_lx200classic) talk to
#     our simulated mount through a socat pseudo-terminal pair: they must read
#     the position it reports, and a slew they command must arrive at it.
#  2. caelvista-scope drives INDI's LX200-speaking mount side (indi_skysafari
#     backed by indi_simulator_telescope, bridged to a pseudo-terminal by
#     socat): detect, goto Vega, then where reports Vega within 2'; sync,
#     set-site and set-time are accepted.
#
# usage: indi_interop.sh TELESCOPE_SIM CAELVISTA_SCOPE
# Exit 0 passed, 1 failed, 77 skipped (INDI, socat or a private network
# namespace not available). The INDI servers listen on every interface of
# their host, so everything runs in a private network namespace that has
# only a loopback interface; every wait is bounded and every process ends.
set -u

SIM=${1:?telescope simulator}
SCOPE=${2:?caelvista-scope}

if [ "${CV_INTEROP_INSIDE:-}" != 1 ]; then
  for p in indiserver indi_getprop indi_setprop indi_lx200basic indi_lx200classic indi_skysafari \
           indi_simulator_telescope socat unshare; do
    command -v "$p" >/dev/null || { echo "SKIP: $p not installed"; exit 77; }
  done
  unshare -rn true 2>/dev/null || { echo "SKIP: no private network namespace"; exit 77; }
  CV_INTEROP_INSIDE=1 exec unshare -rn "$BASH" "$0" "$SIM" "$SCOPE"
fi

ip link set lo up 2>/dev/null
W=$(mktemp -d /tmp/cv_interop.XXXXXX)
export HOME=$W/home   # INDI writes its configuration files below HOME
mkdir -p "$HOME"
PIDS=()
cleanup() {
  local p
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
  exec 8>&- 9>&- 2>/dev/null
  rm -rf "$W"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$W"/*.log; do [ -f "$f" ] && { echo "--- $f"; tail -n 20 "$f"; }; done; exit 1; }

# wait_for SECONDS COMMAND...: runs COMMAND every 0.25 s until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.25
  done
}
# near A B TOLERANCE: |A - B| <= TOLERANCE
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
prop() { timeout 5 indi_getprop -t 2 -p "$1" "$2" 2>/dev/null | sed -n 's/^[^=]*=//p' | head -n 1; }

# ---- 1. INDI's LX200 clients against our mount.
port=7625
for driver in indi_lx200basic indi_lx200classic; do
  case $driver in
    indi_lx200basic) dev="LX200 Basic" ;;
    *) dev="LX200 Classic" ;;
  esac
  rm -f "$W/mount" "$W/client"
  socat pty,raw,echo=0,link="$W/mount" pty,raw,echo=0,link="$W/client" 2>"$W/socat-$driver.log" &
  PIDS+=($!)
  wait_for 10 test -e "$W/mount" -a -e "$W/client" || fail "socat made no pseudo-terminal pair"
  exec 9<>"$W/client"   # keeps the client side open between the driver's connections
  "$SIM" --lx200 --device "$W/mount" --ra 5.5 --dec 10.0 --log "$W/received-$driver.bin" >"$W/sim-$driver.log" 2>&1 &
  sim_pid=$!
  PIDS+=($sim_pid)
  indiserver -p $port "$driver" >"$W/indiserver-$driver.log" 2>&1 &
  PIDS+=($!)
  wait_for 15 indi_getprop -t 1 -p $port "$dev.CONNECTION.CONNECT" || fail "$driver did not start"
  indi_setprop -p $port "$dev.DEVICE_AUTO_SEARCH.INDI_ENABLED=Off;INDI_DISABLED=On" 2>/dev/null
  indi_setprop -p $port "$dev.DEVICE_PORT.PORT=$W/client"
  indi_setprop -p $port "$dev.CONNECTION.CONNECT=On"
  ra_ok() { local ra dec; ra=$(prop $port "$dev.EQUATORIAL_EOD_COORD.RA"); dec=$(prop $port "$dev.EQUATORIAL_EOD_COORD.DEC");
            [ -n "$ra" ] && near "$ra" "$1" 0.01 && near "$dec" "$2" 0.02; }
  wait_for 20 ra_ok 5.5 10.0 || fail "$driver did not read the position the mount reports (5.5 h, +10 deg)"
  echo "ok: $driver reads the mount's position"
  indi_setprop -p $port "$dev.ON_COORD_SET.SLEW=Off;TRACK=On;SYNC=Off" 2>/dev/null
  indi_setprop -p $port "$dev.EQUATORIAL_EOD_COORD.RA;DEC=6.75;-16.7"
  wait_for 30 ra_ok 6.75 -16.7 || fail "$driver's slew did not arrive at the mount"
  echo "ok: $driver's slew to 6.75 h -16.7 deg arrived"
  kill "${PIDS[@]:(-1)}" "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
  grep -q ':MS#' "$W/received-$driver.bin" || fail "the mount never saw :MS# from $driver"
  exec 9>&-
  port=$((port + 1))
done

# ---- 2. caelvista-scope against INDI's LX200 mount side.
sport=7631
indiserver -p $sport indi_simulator_telescope indi_skysafari >"$W/indiserver-skysafari.log" 2>&1 &
PIDS+=($!)
wait_for 15 indi_getprop -t 1 -p $sport "SkySafari.CONNECTION.CONNECT" || fail "indi_skysafari did not start"
wait_for 15 indi_getprop -t 1 -p $sport "Telescope Simulator.CONNECTION.CONNECT" || fail "telescope simulator did not start"
indi_setprop -p $sport "SkySafari.SKYSAFARI_SETTINGS.INDISERVER_HOST;INDISERVER_PORT;SKYSAFARI_PORT=localhost;$sport;9624"
indi_setprop -p $sport "Telescope Simulator.CONNECTION.CONNECT=On"
indi_setprop -p $sport "SkySafari.CONNECTION.CONNECT=On"
listening() { (exec 3<>/dev/tcp/127.0.0.1/9624) 2>/dev/null; }
wait_for 15 listening || fail "indi_skysafari is not listening on 127.0.0.1:9624"
socat pty,raw,echo=0,link="$W/skysafari" tcp:127.0.0.1:9624 2>"$W/socat-skysafari.log" &
PIDS+=($!)
wait_for 10 test -e "$W/skysafari" || fail "socat made no pseudo-terminal for indi_skysafari"
exec 8<>"$W/skysafari"   # keeps the pseudo-terminal open between the tool's runs

"$SCOPE" --port "$W/skysafari" detect || fail "caelvista-scope detect"
echo "ok: caelvista-scope detects indi_skysafari"
VEGA_RA=18.615649 VEGA_DEC=38.783692   # 18h36m56.34s +38d47'01.3", 2000.0
"$SCOPE" --port "$W/skysafari" goto $VEGA_RA $VEGA_DEC || fail "caelvista-scope goto Vega"
# at_vega ARCMIN: where reports Vega within ARCMIN.
at_vega() {
  local out ra dec
  out=$("$SCOPE" --port "$W/skysafari" where) || return 1
  read -r _ ra dec _ <<<"$(grep '^J2000' <<<"$out")"
  # Separation in arc minutes, small-angle form.
  awk -v ra="$ra" -v dec="$dec" -v r0=$VEGA_RA -v d0=$VEGA_DEC -v tol="$1" 'BEGIN {
    dra = (ra - r0) * 15; if (dra > 180) dra -= 360; if (dra < -180) dra += 360;
    c = cos(d0 * 3.14159265358979 / 180); s = sqrt((dra * c) ^ 2 + (dec - d0) ^ 2) * 60;
    printf "separation %.2f arcmin\n", s > "/dev/stderr"; exit !(s <= tol) }'
}
# INDI's simulated mount aims at the hour angle the target had when the slew
# began, so a long slew ends east of it by the slew's duration; a second goto
# from close by, as an observer would make, ends on the target.
wait_for 90 at_vega 10 || { "$SCOPE" --port "$W/skysafari" where; fail "the slew did not end near Vega"; }
sleep 2
"$SCOPE" --port "$W/skysafari" goto $VEGA_RA $VEGA_DEC || fail "caelvista-scope goto Vega, second time"
wait_for 30 at_vega 2 || { "$SCOPE" --port "$W/skysafari" where; fail "where does not report Vega within 2' after the slew"; }
"$SCOPE" --port "$W/skysafari" where
echo "ok: caelvista-scope where reports Vega within 2'"
# The setting exchanges are answered as a mount answers them; the tool's
# checks of the replies (one byte "1", printable texts) must accept them.
"$SCOPE" --port "$W/skysafari" sync $VEGA_RA $VEGA_DEC || fail "caelvista-scope sync"
"$SCOPE" --port "$W/skysafari" set-site 44.6 63.6 4 || fail "caelvista-scope set-site"
"$SCOPE" --port "$W/skysafari" set-time || fail "caelvista-scope set-time"
echo "ok: caelvista-scope sync, set-site and set-time accepted by indi_skysafari"
echo "PASS"
