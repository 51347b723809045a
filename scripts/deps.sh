#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, only those that are missing.
#   ./scripts/deps.sh [web]   web: also what the browser build and its tests need
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libbox2d-dev librecast-dev libstb-dev
  libcurl4-openssl-dev libcpp-httplib-dev libgmp-dev libssl-dev
  libglfw3-dev libepoxy-dev libimgui-dev libopenal-dev
  libboost-dev libtweeny-dev fonts-dejavu-core
  fonts-nanum fonts-ipafont-gothic
  xvfb xauth libgl1-mesa-dri
)
if [ "${1:-}" = web ]; then
  packages+=(emscripten chromium python3)
  # A machine may carry its own Node.js with npm; Debian's npm would conflict with it.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
