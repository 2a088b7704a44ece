#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The tests start and stop their own PostgreSQL servers.
#
#   test.sh              the suite as shipped, built into build/
#   test.sh --sanitize   the same suite built with AddressSanitizer and
#                        UndefinedBehaviorSanitizer into build-sanitize/: any
#                        memory fault, leak or undefined behaviour in our code
#                        fails the test that met it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
case "${1:-}" in
  "") ;;
  --sanitize) build=$root/build-sanitize ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
if [ "$build" = "$root/build-sanitize" ] && [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWMORV_SANITIZE=ON
fi
"$root/scripts/build.sh" "$build"
cd "$build"
ctest --output-on-failure -j 2 --timeout 900
