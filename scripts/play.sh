#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game: in a window when there is a display, else the
# headless game with the bot playing, with a short progress summary at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# --web [flags]: the browser build instead, built and served for a phone (scripts/web.sh takes the flags).
if [ "${1:-}" = "--web" ]; then
  shift
  "$root/scripts/deps.sh" web
  exec "$root/scripts/web.sh" "$@"
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build_dir="${BUILD_DIR:-$root/build}"
if [ -x "$build_dir/app/hospital" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  # Exit code 3: no window could be opened on that display after all; fall back as below.
  status=0
  "$build_dir/app/hospital" "$@" || status=$?
  [ "$status" -ne 3 ] && exit "$status"
fi
echo "No display found: running the headless game with the bot instead."
sim="$build_dir/app/hospital-sim"
# Six minutes of game time. hospital-sim refuses --bot before it touches anything when the build has
# no bot, so the run can then start again without it.
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
status=0
"$sim" --bot --frames 7200 --dt 0.05 --summary "$@" 2> >(tee "$errors" >&2) || status=$?
wait
if [ "$status" -eq 2 ] && grep -q "this build has no bot" "$errors"; then
  exec "$sim" --frames 7200 --dt 0.05 --summary "$@"
fi
exit "$status"
