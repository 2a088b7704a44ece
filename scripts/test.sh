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
# The suite's own servers carry certificates from a CA each run makes anew,
# which the tests hand to the connections they verify; the program built
# here is not shipped, and opts out of verified TLS by name. The package
# test builds and installs the verified program separately.
if [ "$build" = "$root/build-sanitize" ] && [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWMORV_SANITIZE=ON -DWMORV_INSECURE_TLS=ON
fi
"$root/scripts/build.sh" "$build" -DWMORV_INSECURE_TLS=ON
cd "$build"
ctest --output-on-failure -j 2 --timeout 900
