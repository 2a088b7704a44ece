#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The tests start and stop their own PostgreSQL servers.
#
#   test.sh              the suite as shipped, built into build/
#   test.sh --sanitize   the same suite built with clang, AddressSanitizer and
#                        UndefinedBehaviorSanitizer into build-sanitize/: any
#                        memory fault, leak or undefined behaviour in our code
#                        fails the test that met it. The tests that only drive
#                        shell scripts (label "script") run in the plain suite
#                        alone, since nothing of theirs is instrumented.
# Both end with the slowest tests and their times.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  "") build=$root/build; build_args=("$build"); ctest_args=() ;;
  --sanitize) build=$root/build-sanitize; build_args=(--sanitize); ctest_args=(-LE script) ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
# The suite's own servers carry certificates from a CA each run makes anew,
# which the tests hand to the connections they verify; the program built
# here is not shipped, and opts out of verified TLS by name. The package
# test builds and installs the verified program separately.
"$root/scripts/build.sh" "${build_args[@]}" -DWMORV_INSECURE_TLS=ON
cd "$build"
log=$build/ctest-output.log
# Two tests a core: many of them wait on their servers, on Xvfb or on a
# program they started, and the servers' own work runs beside them.
jobs=$(( $(nproc) * 2 ))
set +e
ctest --output-on-failure -j "$jobs" --timeout 900 "${ctest_args[@]}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
echo "Slowest tests:"
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" | sort -rn | head -n 12 \
  | awk '{ printf "  %8.1f s  %s\n", $1, $2 }'
exit "$status"
