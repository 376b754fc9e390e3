#!/bin/bash
# Records what the tools answer for a fixed set of charts, places and
# instants, so that a change meant to keep behaviour can be checked against
# the outputs of the commit before it.
#
#   bash scripts/record-outputs.sh record BUILD_DIR DATA_DIR OUT_DIR
#   bash scripts/record-outputs.sh compare OLD_DIR NEW_DIR
#
# record: chart images of caelvista-render (several centres and fields, a
# horizon view, the whole sky, every colour scheme, trails after animation
# steps and time-lapse frames), their drawn-object tables, the printed page of
# caelvista-render-pdf rasterised with pdftoppm and its text, search and
# Identify answers of caelvista-info and caelvista-ephem JSON. Beside each
# image goes the SHA-256 of its decoded RGBA pixels (*.png.pixels), so that a
# different compression of the same pixels is no difference.
# compare: every recorded file of OLD_DIR against NEW_DIR (images by their
# pixels); prints each difference and exits 1 when there is one.
set -u

usage() {
  echo "usage: $0 record BUILD_DIR DATA_DIR OUT_DIR | compare OLD_DIR NEW_DIR" >&2
  exit 2
}

pixels() {  # the decoded pixels of a PNG (or PPM) file, as a hash
  convert "$1" rgba:- | sha256sum | cut -d' ' -f1
}

record() {
  local build=$1 data=$2 out=$3
  local tools=$build/tools
  for t in caelvista-render caelvista-render-pdf caelvista-info caelvista-ephem caelvista-settings; do
    [ -x "$tools/$t" ] || { echo "missing $tools/$t" >&2; exit 1; }
  done
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  local cfg=$out/cfg
  mkdir -p "$cfg"
  local status=$out/status.txt
  : >"$status"

  # run NAME COMMAND...: stdout to NAME.out, stderr to NAME.err, status listed.
  run() {
    local name=$1
    shift
    "$@" >"$out/$name.out" 2>"$out/$name.err"
    echo "$name $?" >>"$status"
  }

  # settings NAME FIELD=VALUE...: a settings file from the defaults.
  settings() {
    local name=$1
    shift
    rm -f "$cfg/$name.cfg"
    "$tools/caelvista-settings" defaults "$cfg/$name.cfg" >/dev/null
    if [ $# -gt 0 ]; then
      "$tools/caelvista-settings" set "$cfg/$name.cfg" "$@" >/dev/null || {
        echo "cannot write settings $name: $*" >&2
        exit 1
      }
    fi
  }

  settings default
  settings horizon lockMode=1 centreAlt=20 centreAz=180 fieldSize=90 showGrid=1
  settings horizon-south lockMode=1 centreAlt=30 centreAz=0 fieldSize=120 latitude=-33.9 longitude=-18.4 \
    timeZone=-2 locationByCity=0
  settings pleiades-2deg centreRa=10328 centreDec=8772 fieldSize=2
  settings orion-10deg centreRa=15015 centreDec=0 fieldSize=10 showGrid=1 fineGrid=1
  settings whole-sky lockMode=1 centreAlt=90 centreAz=180 fieldSize=180
  settings ecliptic-60 centreRa=0 centreDec=0 fieldSize=60 lineBoundaries=1 showGrid=1
  settings polar centreRa=0 centreDec=32760 fieldSize=40
  settings moon lockMode=3 fieldSize=20
  settings scheme-1 colourScheme=1
  settings scheme-2 colourScheme=2
  settings scheme-3 colourScheme=3
  settings scheme-2-horizon colourScheme=2 lockMode=1 centreAlt=20 centreAz=90 fieldSize=90
  settings flipped flipHorizontal=1 flipVertical=1 fieldSize=50
  settings trails trailsOn=1 maxTrails=20 fieldSize=60 centreRa=0 centreDec=0
  settings page-plain chartLegendBox=0 chartTitleBox=0

  local r=$tools/caelvista-render
  local when1=(--utc "2024-03-01T21:00")
  local when2=(--utc "1994-01-01T02:00")
  local when3=(--utc "2031-07-15T04:30")
  local cfgname
  for cfgname in default horizon horizon-south pleiades-2deg orion-10deg whole-sky ecliptic-60 polar moon \
    scheme-1 scheme-2 scheme-3 scheme-2-horizon flipped; do
    run "render-$cfgname" "$r" --data "$data" --settings "$cfg/$cfgname.cfg" --size 1000x700 "${when1[@]}" \
      --out "$out/render-$cfgname.png" --objects "$out/render-$cfgname.tsv"
  done
  run render-default-1994 "$r" --data "$data" --settings "$cfg/default.cfg" "${when2[@]}" \
    --out "$out/render-default-1994.png" --objects "$out/render-default-1994.tsv"
  run render-default-2031-small "$r" --data "$data" --settings "$cfg/default.cfg" --size 320x200 "${when3[@]}" \
    --lat 51.5 --lon-west 0.1 --tz 0 --dst --out "$out/render-default-2031-small.png"
  run render-moon-2031 "$r" --data "$data" --settings "$cfg/moon.cfg" --size 800x800 "${when3[@]}" \
    --out "$out/render-moon-2031.png" --objects "$out/render-moon-2031.tsv"
  run render-no-settings "$r" --data "$data" --size 640x480 --out "$out/render-no-settings.png"
  run render-trails "$r" --data "$data" --settings "$cfg/trails.cfg" --size 900x600 "${when1[@]}" --steps 12 \
    --step-minutes 1440 --out "$out/render-trails.png" --objects "$out/render-trails.tsv"
  mkdir -p "$out/frames"
  run render-frames "$r" --data "$data" --settings "$cfg/trails.cfg" --size 400x300 "${when2[@]}" --steps 4 \
    --step-minutes 720 --frames "$out/frames" --out "$out/render-frames.png"
  run render-past-years "$r" --data "$data" --settings "$cfg/default.cfg" --utc "9999-12-31T20:00" --steps 3 \
    --step-minutes 600 --out "$out/render-past-years.png"

  # The printed page.
  local p=$tools/caelvista-render-pdf
  run pdf-default "$p" --data "$data" --settings "$cfg/default.cfg" "${when1[@]}" --pdf "$out/pdf-default.pdf" \
    --dpi 150
  run pdf-horizon-letter "$p" --data "$data" --settings "$cfg/horizon.cfg" "${when1[@]}" --paper Letter \
    --landscape --dpi 100 --pdf "$out/pdf-horizon-letter.pdf"
  run pdf-pleiades "$p" --data "$data" --settings "$cfg/pleiades-2deg.cfg" "${when3[@]}" --dpi 150 \
    --pdf "$out/pdf-pleiades.pdf"
  run pdf-plain-trails "$p" --data "$data" --settings "$cfg/trails.cfg" "${when1[@]}" --steps 6 \
    --step-minutes 1440 --dpi 150 --pdf "$out/pdf-plain-trails.pdf"
  run pdf-scheme-2 "$p" --data "$data" --settings "$cfg/scheme-2.cfg" "${when2[@]}" --dpi 100 --paper A5 \
    --pdf "$out/pdf-scheme-2.pdf"
  local pdf
  for pdf in "$out"/*.pdf; do
    [ -f "$pdf" ] || continue
    pdftoppm -r 60 -png "$pdf" "${pdf%.pdf}-page" 2>/dev/null
    pdftotext -layout "$pdf" "${pdf%.pdf}.txt" 2>/dev/null
    rm -f "$pdf"  # holds its creation time: compared through its pages and text
  done

  # Database search and Identify.
  local i=$tools/caelvista-info
  local q n=0
  for q in "M31" " 31" "sirius" "Orion" "SAO 40186" "HD 34029" "HR 1708" "ngc224" "NGC 7000" "hd 48915" \
    "Betelgeuse" "xyzzy"; do
    n=$((n + 1))
    run "search-$n" "$i" search "$q" --data "$data"
    run "search-$n-json" "$i" search "$q" --data "$data" --json
  done
  # Identify at the first objects drawn in some of the charts above, and at an empty spot.
  local tsv view x y kind
  for view in default pleiades-2deg horizon moon-2031; do
    tsv=$out/render-$view.tsv
    [ -f "$tsv" ] || continue
    local when=("${when1[@]}") size=1000x700 cfgfile=$cfg/$view.cfg
    if [ "$view" = moon-2031 ]; then when=("${when3[@]}"); size=800x800; cfgfile=$cfg/moon.cfg; fi
    n=0
    while read -r x y kind _; do
      n=$((n + 1))
      run "identify-$view-$n" "$i" identify "$x" "$y" --data "$data" --settings "$cfgfile" --size "$size" \
        "${when[@]}" --json
      [ $n -ge 6 ] && break
    done < <(awk '!seen[$3]++ || NR % 97 == 0' "$tsv")
  done
  run identify-empty "$i" identify 2 2 --data "$data" --settings "$cfg/default.cfg" --size 1000x700 "${when1[@]}"
  run identify-steps "$i" identify 500 350 --data "$data" --settings "$cfg/trails.cfg" --size 1000x700 \
    "${when1[@]}" --steps 3 --step-minutes 60 --out "$out/identify-steps.png"

  # Ephemeris.
  local e=$tools/caelvista-ephem
  run ephem-1 "$e" --data "$data" --utc 2024-03-01T18:00 --lat 45 --lon-west -7 --tz -1
  run ephem-2 "$e" --data "$data" --utc 1994-01-01T02:00 --settings "$cfg/default.cfg"
  run ephem-3 "$e" --data "$data" --utc 2031-07-15T04:30 --lat -33.9 --lon-west -18.4 --tz -2 --star 5.92 7.4
  run ephem-4 "$e" --data "$data" --utc 1850-06-21T12:00 --lat 70 --lon-west 20 --tz 1 --low
  run ephem-5 "$e" --data "$data" --local 2000-01-01T00:00 --lat 0 --lon-west 0 --tz 0 --no-nutation \
    --no-aberration --no-refraction --no-precess
  run ephem-6 "$e" --data "$data" --utc -500-03-01T00:00 --lat 30 --lon-west -30 --tz -2

  # Image hashes of the decoded pixels.
  local png
  while IFS= read -r png; do
    pixels "$png" >"$png.pixels"
  done < <(find "$out" -name '*.png' | sort)
  # Messages naming the output folder are kept relative to it.
  local f
  for f in "$out"/*.out "$out"/*.err; do
    sed -i "s|$out|OUT|g; s|$data|DATA|g" "$f"
  done
}

compare() {
  local old=$1 new=$2 diffs=0 rel
  while IFS= read -r rel; do
    case "$rel" in
      *.png) continue ;;  # by its .pixels
      cfg/*) continue ;;
    esac
    if [ ! -f "$new/$rel" ]; then
      echo "missing: $rel"
      diffs=$((diffs + 1))
    elif ! cmp -s "$old/$rel" "$new/$rel"; then
      echo "differs: $rel"
      diffs=$((diffs + 1))
    fi
  done < <(cd "$old" && find . -type f | sed 's|^\./||' | sort)
  while IFS= read -r rel; do
    [ -f "$old/$rel" ] || { echo "new: $rel"; diffs=$((diffs + 1)); }
  done < <(cd "$new" && find . -type f ! -path './cfg/*' | sed 's|^\./||' | sort)
  local total
  total=$(cd "$old" && find . -type f ! -name '*.png' ! -path './cfg/*' | wc -l)
  if [ $diffs -eq 0 ]; then
    echo "identical: $total files"
    return 0
  fi
  echo "$diffs of $total files differ"
  return 1
}

[ $# -ge 1 ] || usage
case "$1" in
  record) [ $# -eq 4 ] || usage; record "$2" "$3" "$4" ;;
  compare) [ $# -eq 3 ] || usage; compare "$2" "$3" ;;
  *) usage ;;
esac
