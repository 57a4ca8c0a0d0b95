#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root, or through sudo), once per machine.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
          libbullet-dev librecast-dev libenet-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libepoxy-dev libfreetype-dev libstb-dev libgl1-mesa-dri libegl-mesa0
          xvfb xauth fonts-dejavu-core fonts-droid-fallback
          libfribidi-dev fonts-wqy-microhei
          redis-server libhiredis-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Another install (a first ./test beside a first ./run) may hold the package manager's lock:
# wait for it, up to KORVANE_APT_LOCK_WAIT seconds (default 300), then give up in one line.
LOCK_WAIT="${KORVANE_APT_LOCK_WAIT:-300}"
apt_get() {
  local deadline=$((SECONDS + LOCK_WAIT)) log rc said=""
  log="$(mktemp)"
  while :; do
    set +e
    $SUDO apt-get -o DPkg::Lock::Timeout=10 "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -eq 0 ]; then rm -f "$log"; return 0; fi
    if ! grep -qiE 'could not get lock|unable to acquire the .*lock|is held by process' "$log"; then
      rm -f "$log"
      return "$rc"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      rm -f "$log"
      echo "deps.sh: the package manager is still busy with another install after ${LOCK_WAIT} s; run this again once it has finished" >&2
      return 1
    fi
    [ -n "$said" ] || echo "deps.sh: another install holds the package manager's lock; waiting up to ${LOCK_WAIT} s" >&2
    said=1
    sleep 5
  done
}
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update
  apt_get install -y "${missing[@]}"
fi
