#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the desktop build in build/ and, at the same
# time, the browser build in build-web/ whose tests run in headless Chromium (HOSPITAL_WEB=0 leaves the
# browser build and its tests out).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
web="${HOSPITAL_WEB:-1}"
if [ "$web" = 1 ]; then "$root/scripts/deps.sh" web; else "$root/scripts/deps.sh"; fi
build_dir="${BUILD_DIR:-$root/build}"

if [ "$web" = 1 ]; then
  web_dir="${WEB_BUILD_DIR:-$root/build-web}"
  web_log="$(mktemp)"
  trap 'rm -f "$web_log"' EXIT
  # Both builds at once; the browser build's output is shown when it fails.
  WEB_BUILD_DIR="$web_dir" "$root/scripts/web.sh" --build-only >"$web_log" 2>&1 &
  web_pid=$!
  "$root/scripts/build.sh"
  if ! wait "$web_pid"; then
    cat "$web_log" >&2
    echo "test.sh: the browser build failed" >&2
    exit 1
  fi
  # The browser tests' npm modules, as locked in tests/web/package-lock.json.
  mkdir -p "$web_dir/webtest"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$web_dir/webtest/"
  (cd "$web_dir/webtest" && npm ci --no-audit --no-fund --silent)
  cmake -S "$root" -B "$build_dir" -DHOSPITAL_WEB_SITE="$web_dir/site" -DHOSPITAL_WEB_TEST_MODULES="$web_dir/webtest" >/dev/null
else
  "$root/scripts/build.sh"
fi

cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
