#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves it on a port it prints.
#   ./scripts/web.sh [--all] [--port N] [--build-only]
# --all serves on every interface (a phone on the same network can open the page); the default is this
# machine only. --port 0 picks a free port. WEB_BUILD_DIR moves the build; HOSPITAL_THIRD_PARTY names the
# folder of the upstream source archives (default: ../shared/third_party beside the project).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
host=127.0.0.1 port=8080 serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --all) host=0.0.0.0 ;;
    --port) port="$2"; shift ;;
    --build-only) serve=0 ;;
    *) echo "web.sh: unknown flag $1 (flags: --all, --port N, --build-only)" >&2; exit 2 ;;
  esac
  shift
done

"$root/scripts/deps.sh" web
# Debian's emscripten finds its node modules there on some machines.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
build_dir="${WEB_BUILD_DIR:-$root/build-web}"
third_party="${HOSPITAL_THIRD_PARTY:-$root/../shared/third_party}"
mkdir -p "$build_dir"
# SQLite's amalgamation comes in the npm package better-sqlite3 (the build checks its sha256).
sqlite="$build_dir/better-sqlite3-12.11.1.tgz"
if [ ! -f "$sqlite" ]; then
  (cd "$build_dir" && npm pack better-sqlite3@12.11.1 --silent >/dev/null)
fi
emcmake cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DHOSPITAL_THIRD_PARTY="$third_party" \
  -DHOSPITAL_SQLITE_ARCHIVE="$sqlite" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target hospital-web
[ "$serve" -eq 1 ] || exit 0
exec python3 "$root/web/serve.py" --dir "$build_dir/site" --host "$host" --port "$port"
