#!/usr/bin/env bash
# Measures the window's drawing on the busy, fully unlocked hospital: the bot plays a game to its end
# headless (hospital-sim), then the window plays on from that store with the bot, on a virtual display
# (xvfb-run, Mesa's software renderer unless the display says otherwise), at each size asked for, and
# prints the frame rate, draw calls and overdraw (fragment-shader runs per pixel) of each run.
#
#   scripts/render-bench.sh [--frames N] [--runs R] [--sizes "1080x1920 540x960"] [--shots DIR]
#
# --runs R repeats each size R times (the machine may be shared: the best run is the least disturbed);
# --shots DIR also writes a screenshot of the same store at each size (DIR/hospital-WxH.png).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
frames=600
runs=1
sizes="1080x1920 540x960"
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    *) echo "render-bench: unknown flag $1" >&2; exit 2 ;;
  esac
done
for program in hospital hospital-sim; do
  [ -x "$build_dir/app/$program" ] || { echo "render-bench: build $build_dir/app/$program first" >&2; exit 2; }
done
command -v xvfb-run > /dev/null || { echo "render-bench: xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 2; }

# A virtual display started beside many others now and then is not there in time: up to three tries.
on_display() {
  local screen="$1"; shift
  for attempt in 1 2 3; do
    if xvfb-run -a -s "$screen" "$@"; then return 0; fi
    sleep 1
  done
  return 1
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# 30 minutes of game time at 1/30 s: the bot opens everything in about 22.
"$build_dir/app/hospital-sim" --scene Hospital --bot --seed 7 --frames 54000 --dt 0.0333333 \
  --data-dir "$work/finished" > /dev/null

for size in $sizes; do
  width="${size%x*}"
  height="${size#*x}"
  screen="-screen 0 $((width + 64))x$((height + 64))x24"
  for run in $(seq "$runs"); do
    rm -rf "$work/run" && cp -r "$work/finished" "$work/run"
    on_display "$screen" "$build_dir/app/hospital" --scene Hospital --data-dir "$work/run" --bot \
      --frames "$frames" --size "$size" --summary > "$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
    grep '^hospital: scene' "$work/out"
  done
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    rm -rf "$work/run" && cp -r "$work/finished" "$work/run"
    on_display "$screen" "$build_dir/app/hospital" --scene Hospital --data-dir "$work/run" --bot \
      --frames 60 --dt 0.0333333 --size "$size" --screenshot "$shots/hospital-$size.png" > "$work/out" 2>&1 ||
      { cat "$work/out" >&2; exit 1; }
    echo "screenshot: $shots/hospital-$size.png"
  fi
done
