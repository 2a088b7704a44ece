#!/usr/bin/env bash
# Configures and builds wMorv into build/ (or the folder given as $1).
# Further arguments name the targets to build (the demo builds only wMorv);
# without them everything is built: the program, the tests and the benchmarks.
# Arguments of the form -DNAME=VALUE are CMake options instead, given to the
# configuration also when the folder was configured before (the demo sets
# WMORV_CA_FILE this way). A build needs either WMORV_CA_FILE or, to verify
# no certificate, WMORV_INSECURE_TLS=ON.
#
#   build.sh --sanitize [TARGET...] [-DNAME=VALUE...]
# builds the sanitized tree build-sanitize/ instead: clang, AddressSanitizer
# and UndefinedBehaviorSanitizer, warnings as errors, the tests and the
# libFuzzer targets from the same objects.
#
# Every tree compiles through ccache (scripts/compiler-cache.sh), so that a
# second build, in this checkout or a fresh clone on the same machine,
# compiles only what changed; test trees link with mold where it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sanitize=no
if [ "${1:-}" = --sanitize ]; then
  sanitize=yes
  shift
  build=$root/build-sanitize
else
  build=${1:-$root/build}
  shift || true
fi
options=()
targets=()
for a in "$@"; do
  case "$a" in
    -D*) options+=("$a") ;;
    *) targets+=(--target "$a") ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  first=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/compiler-cache.sh"
    -DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/compiler-cache.sh")
  if [ $sanitize = yes ]; then
    first+=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DWMORV_SANITIZE=ON -DWMORV_WERROR=ON
      -DWMORV_INSECURE_TLS=ON)
  fi
  # The package test builds the program that ships in a tree of its own,
  # linked by the distribution's linker; the trees made here link faster.
  if command -v ld.mold >/dev/null 2>&1; then
    first+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=mold -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=mold)
  fi
  cmake -S "$root" -B "$build" "${first[@]}" "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" "${options[@]}"
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
