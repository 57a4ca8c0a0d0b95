#!/usr/bin/env bash
# Renders the README's pictures into docs/ from the game itself, in a real window on a virtual
# X display (Xvfb, started here and ended by its pid). Run again to render them again.
#   docs/screenshots.sh            builds the release program first
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if [ ! -x build/release/app/korvane ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null
fi
cmake --build build/release --target korvane >/dev/null
korvane="$PWD/build/release/app/korvane"

# Xvfb picks a free display number and writes it to descriptor 3 once it accepts clients.
numfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$numfile"' EXIT
for _ in $(seq 1 200); do [ -s "$numfile" ] && break; sleep 0.05; done
[ -s "$numfile" ] || { echo "docs/screenshots.sh: no virtual display could be started" >&2; exit 1; }
display=":$(head -n1 "$numfile")"

data="$(mktemp -d)"
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$data" "$numfile"' EXIT
shot() { # NAME SECONDS [options] (a later --size replaces 1280x720)
  local name="$1" at="$2"; shift 2
  rm -rf "$data"/*
  DISPLAY="$display" "$korvane" play --window --size 1280x720 --data-dir "$data" --quiet \
    --screenshot "docs/$name.png@$at" "$@" >/dev/null
  echo "docs/$name.png"
}
shot main-menu 2
shot battle 5 --bot
# The bot takes the truck's wheel, drives toward the enemy and mans its mounted gun by then.
shot truck-gunner 36 --bot --size 960x540
shot menu-arabic 2 --language Arabic --size 960x540
shot menu-japanese 2 --language Japanese --size 960x540
