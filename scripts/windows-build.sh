#!/usr/bin/env bash
# Cross-builds the 64-bit Windows wMorv into build-windows/ with the same
# CMake files as the Linux build: cmake/MinGW64Toolchain.cmake and the
# libraries that scripts/windows-toolchain.sh built (its cache folder for
# this checkout, or the one named by WMORV_WINDOWS_PREFIX).
#
#   windows-build.sh [TARGET...] [-DNAME=VALUE...]
#
# Without targets it builds wMorv (build-windows/app/wMorv.exe). Arguments
# of the form -DNAME=VALUE are CMake options, given to the configuration also
# when the folder was configured before; as on Linux a build needs the root
# certificates its servers chain to (-DWMORV_CA_FILE=roots.pem), copied
# beside wMorv.exe, or WMORV_INSECURE_TLS=ON to verify nothing. A Release
# build, without the tests (-DBUILD_TESTING=ON builds them too), through the
# same compiler cache as every other tree (scripts/compiler-cache.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
options=()
targets=()
for a in "$@"; do
  case "$a" in
    -D*) options+=("$a") ;;
    *) targets+=(--target "$a") ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(--target wMorv)

prefix=${WMORV_WINDOWS_PREFIX:-}
if [ -z "$prefix" ] && ! prefix=$(bash "$root/scripts/windows-toolchain.sh" --print-prefix); then
  echo "Build the Windows libraries first (about an hour on two cores the first time):" >&2
  echo "  bash scripts/windows-toolchain.sh" >&2
  exit 1
fi

# A new toolchain folder (new source versions, an edited script) holds other
# libraries: the folder's cached look-ups would still name the old ones.
fresh=()
if [ -f "$build/CMakeCache.txt" ]; then
  old=$(sed -n 's/^WMORV_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ "$old" != "$prefix" ]; then
    echo "Windows libraries changed ($old -> $prefix): configuring $build afresh"
    fresh=(--fresh)
    # The build's own choices carry over; options given now come after them.
    kept=()
    for name in WMORV_CA_FILE WMORV_INSECURE_TLS WMORV_DIRECTORY_HOST WMORV_DB_PASSWORD_FILE BUILD_TESTING; do
      line=$(grep "^$name:" "$build/CMakeCache.txt" || true)
      [ -z "$line" ] || kept+=("-D$line")
    done
    options=("${kept[@]}" "${options[@]}")
  fi
fi
if [ ! -f "$build/CMakeCache.txt" ] || [ ${#fresh[@]} -gt 0 ]; then
  cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MinGW64Toolchain.cmake" \
    -DWMORV_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER="$root/scripts/compiler-cache.sh" \
    -DCMAKE_C_COMPILER_LAUNCHER="$root/scripts/compiler-cache.sh" \
    "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  cmake -S "$root" -B "$build" "${options[@]}"
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
