#!/usr/bin/env bash
# Configures and builds wMorv into build/ (or the folder given as $1).
# Further arguments name the targets to build (the demo builds only wMorv);
# without them everything is built: the program, the tests and the benchmarks.
# Arguments of the form -DNAME=VALUE are CMake options instead, given to the
# configuration also when the folder was configured before (the demo sets
# WMORV_CA_FILE this way). A build needs either WMORV_CA_FILE or, to verify
# no certificate, WMORV_INSECURE_TLS=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
options=()
targets=()
for a in "$@"; do
  case "$a" in
    -D*) options+=("$a") ;;
    *) targets+=(--target "$a") ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" "${options[@]}"
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
