#!/usr/bin/env bash
# The source package made from a build tree that lives inside the source
# tree, as build/ does: it holds the sources and no build folder, cache or
# generated header (those carry the build's options), and no version control.
#   source_package_test.sh BUILD_DIR [CPACK]
set -euo pipefail
build=${1:?build dir}
cpack=${2:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$cpack" --config "$build/CPackSourceConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; echo "FAIL: cpack did not make the source package" >&2; exit 1; }
tarball=$work/out/wmorv-1.0.0.0.tar.gz
[ -f "$tarball" ] || { ls "$work/out" >&2; echo "FAIL: no $tarball" >&2; exit 1; }
tar -tzf "$tarball" | sed 's|^wmorv-1.0.0.0/||' | sort >"$work/list"
for f in CMakeLists.txt app/main.cpp data/BuildConfig.h.in cmake/Packaging.cmake scripts/test.sh; do
  grep -qxF "$f" "$work/list" && echo "ok: carries $f" || fail "does not carry $f"
done
for pattern in '(^|/)CMakeCache\.txt$' '(^|/)CMakeFiles/' '(^|/)build[^/]*/' '(^|/)\.git(/|$)' \
               '(^|/)BuildConfig\.h$' '(^|/)pgfixture' '\.o$' '(^|/)_CPack_Packages/'; do
  hits=$(grep -E "$pattern" "$work/list" | head -n 3 || true)
  [ -z "$hits" ] && echo "ok: nothing matching $pattern" || fail "carries $pattern: $hits"
done
if [ "$failures" -eq 0 ]; then echo "source package: all checks passed"; else exit 1; fi
