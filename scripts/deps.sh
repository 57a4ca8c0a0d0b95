#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root, or through sudo), once per machine.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          libbullet-dev librecast-dev libenet-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libepoxy-dev libfreetype-dev libstb-dev libgl1-mesa-dri libegl-mesa0
          xvfb xauth fonts-dejavu-core fonts-droid-fallback)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y "${missing[@]}"
fi
