#!/usr/bin/env bash
# Builds the fuzz targets with clang in their own folder and runs each for a while.
#   fuzz/run.sh [build-folder] [seconds-per-target]
# Exits non-zero when a target finds a crash (its reproducer is left in the build folder).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
seconds="${2:-30}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j8

# Seed packets: one well-formed request of a few kinds (version 3, type byte, fields).
packets="$build/corpus/packets"
mkdir -p "$packets" "$build/corpus/filter" "$build/corpus/server" "$build/artifacts"
printf '\x03\x01\x03abc\x00\x00\x00' > "$packets/hello"
printf '\x03\x10\xd2\x0f\x04Fire\x00\x02\x03\x08\x05\x02hi' > "$packets/message"
printf '\x03\x08\x06Desert\x08\x01\x01\x01\x02\x02C0\x03\x04\x01\x02C0\x00\x00\x00' > "$packets/create"
cp "$root"/fuzz/seeds/filter/* "$build/corpus/filter/"
printf '\x00\x08\x08\x06Desert\x08\x01\x01\x00\x00\x00\x00\x01\x07\x10\xd2\x0f\x01x\x03\x00' > "$build/corpus/server/create-and-send"

run() {
    local target="$1" corpus="$2"
    echo "== $target for ${seconds}s"
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 "$corpus" 2>"$build/$target.log" \
        || { tail -50 "$build/$target.log"; echo "$target FAILED"; return 1; }
    grep -E "stat::number_of_executed_units|Done" "$build/$target.log" | tail -2 || true
}
status=0
run fuzz_packet_decoder "$packets" || status=1
run fuzz_lobby_filter "$build/corpus/filter" || status=1
run fuzz_server_core "$build/corpus/server" || status=1
exit $status
