#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build_dir="${BUILD_DIR:-$root/build}"
if [ -x "$build_dir/app/hospital" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$build_dir/app/hospital" "$@"
fi
if [ -x "$build_dir/app/hospital" ]; then
  echo "No display found: running the headless game instead."
fi
exec "$build_dir/app/hospital-sim" --frames 3600 --summary "$@"
