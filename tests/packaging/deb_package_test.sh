#!/usr/bin/env bash
# Builds the program as it ships, with verified TLS against a CA of the
# test's own, makes its .deb with cpack and checks it as a user and a
# distribution's packager would: its control fields, that it holds the
# program, its desktop entry, icon, CA, manual page, changelog, copyright and
# AppStream metadata and nothing else, that lintian, appstreamcli and
# desktop-file-validate find nothing to report, that every
# dependency is a package installed here in a version that satisfies it and
# that the unpacked program finds all its libraries without the build tree;
# then installs it with apt, starts the installed program (offscreen), which
# must come up, stay up until closed and not call itself unverified, and
# removes the package again.
#   deb_package_test.sh SOURCE_DIR BUILD_DIR [CPACK]
# The shipped build goes into BUILD_DIR-package, beside the test build at the
# same depth, so that a compiler cache finds the test build's objects.
set -euo pipefail
src=${1:?source dir}
test_build=${2:?build dir}
cpack=${3:-cpack}
build=${test_build%/}-package
work=$(mktemp -d)
installed_here=no
cleanup() {
  if [ "$installed_here" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq -o DPkg::Lock::Timeout=300 wmorv >/dev/null 2>&1 \
      || echo "could not remove the installed wmorv again" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

# Installing needs root, and a wmorv that somebody installed is not ours to
# replace or remove.
[ "$(id -u)" = 0 ] || { echo "FAIL: the package test installs the package with apt and must run as root" >&2; exit 1; }
if dpkg-query -W -f='${Status}' wmorv 2>/dev/null | grep -q "install ok installed"; then
  echo "FAIL: a wmorv package is installed on this machine already; remove it (apt-get remove wmorv) and run again" >&2
  exit 1
fi

# The shipped build: verified TLS against a CA made here, no tests.
mkdir -m 700 "$work/ca"
bash "$src/scripts/local-ca.sh" ca "$work/ca" "wMorv package test CA"
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$test_build/CMakeCache.txt" 2>/dev/null || true)
options=(-DWMORV_CA_FILE="$work/ca/ca.crt" -DBUILD_TESTING=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
[ -n "$launcher" ] && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
if [ ! -f "$build/CMakeCache.txt" ]; then
  options+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
cmake -S "$src" -B "$build" "${options[@]}" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; echo "FAIL: the verified build did not configure" >&2; exit 1; }
check "the verified build's configure says so" grep -q "wMorv: verified TLS against $work/ca/ca.crt" "$work/configure.log"
if grep -q "WMORV_INSECURE_TLS is ON" "$work/configure.log"; then fail "the verified build calls itself insecure"; fi
cmake --build "$build" --target wMorv wmorv_package_docs >"$work/build.log" 2>&1 \
  || { tail -n 50 "$work/build.log" >&2; echo "FAIL: the verified build did not build" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; echo "FAIL: cpack did not make the package" >&2; exit 1; }
shopt -s nullglob
debs=("$work"/out/*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one .deb, got: ${debs[*]:-none}" >&2; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
check "file name wmorv_1.0.0.0_$arch.deb" test "$(basename "$deb")" = "wmorv_1.0.0.0_$arch.deb"
check "Package: wmorv" test "$(field Package)" = wmorv
check "Version: 1.0.0.0" test "$(field Version)" = 1.0.0.0
check "Architecture: $arch" test "$(field Architecture)" = "$arch"
check "Maintainer set" grep -Eq '^[^<]+<[^@>]+@[^>]+>$' <<<"$(field Maintainer)"
check "Description with a summary and a long text" \
  test "$(field Description | head -n 1 | wc -w)" -ge 3 -a "$(field Description | wc -l)" -ge 3

# Dependencies: the libraries the program links, each installed here.
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/' | sort -u)
for p in libqt6widgets6 libqt6gui6 libqt6core6 libpq5 libssl3 zlib1g libminizip1 libc6 libstdc++6; do
  check "depends on $p" grep -qxF "$p" <<<"$names"
done
satisfied() { # one dependency: "name (op version)", alternatives separated by |
  local alt name op ver have
  IFS='|' read -ra alts <<<"$1"
  for alt in "${alts[@]}"; do
    read -r name op ver <<<"$(sed -E 's/^ *([^ (]+) *(\(([<>=]+) *([^)]+)\))? *$/\1 \3 \4/' <<<"$alt")"
    name=${name%%:*}
    have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null | sed -n 's/^install ok installed //p')
    [ -n "$have" ] || continue
    [ -z "$op" ] && return 0
    dpkg --compare-versions "$have" "$op" "$ver" && return 0
  done
  return 1
}
IFS=',' read -ra deps <<<"$depends"
for d in "${deps[@]}"; do
  check "dependency installed: ${d# }" satisfied "$d"
done

# Files: the program, its desktop entry, icon, roots, manual page, changelog,
# copyright file and AppStream metadata, nothing else.
expected=$(sort <<'LIST'
./usr/bin/wMorv
./usr/share/applications/wmorv.desktop
./usr/share/icons/hicolor/256x256/apps/wmorv.png
./usr/share/wmorv/wmorv-ca.pem
./usr/share/man/man1/wMorv.1.gz
./usr/share/doc/wmorv/changelog.gz
./usr/share/doc/wmorv/copyright
./usr/share/metainfo/ro.morv_demo.wmorv.metainfo.xml
LIST
)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
check "package files are the program, its desktop entry, icon, roots, manual, changelog, copyright, metadata" \
  test "$files" = "$expected"
[ "$files" = "$expected" ] || echo "files: $files" >&2

dpkg -x "$deb" "$work/root"
program=$work/root/usr/bin/wMorv
entry=$work/root/usr/share/applications/wmorv.desktop
check "program is executable" test -x "$program"
check "desktop entry starts the installed program" \
  test -x "$work/root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
check "desktop entry names the installed icon" \
  test -f "$work/root/usr/share/icons/hicolor/256x256/apps/$(sed -n 's/^Icon=//p' "$entry").png"
check "icon is a PNG" grep -q 'PNG image data' <<<"$(file -b "$work/root/usr/share/icons/hicolor/256x256/apps/wmorv.png")"
if readelf -d "$program" | grep -Eq 'R(UN)?PATH'; then
  fail "installed program keeps a library search path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
else
  echo "ok: no library search path into the build tree"
fi
# Hardened as the distribution's programs are: relocations read-only once
# bound (RELRO), every symbol bound at start (BIND_NOW), the stack protector
# and the checked string and memory calls of _FORTIFY_SOURCE.
dynamic=$(readelf -d "$program")
check "program is linked with BIND_NOW" grep -Eq 'BIND_NOW|Flags:.* NOW( |$)' <<<"$dynamic"
check "program has a read-only relocation segment (RELRO)" grep -q GNU_RELRO <<<"$(readelf -lW "$program")"
symbols=$(readelf --dyn-syms -W "$program")
check "program calls the stack protector" grep -q '__stack_chk_fail' <<<"$symbols"
check "program calls checked functions of _FORTIFY_SOURCE" grep -Eq '__[a-z0-9_]+_chk(@|$| )' <<<"$(grep -v __stack_chk_fail <<<"$symbols")"
missing=$(ldd "$program" | grep 'not found' || true)
check "every library found" test -z "$missing"
[ -z "$missing" ] || echo "$missing" >&2

check "the roots in the data folder are the build's CA" \
  cmp -s "$work/root/usr/share/wmorv/wmorv-ca.pem" "$work/ca/ca.crt"

# As a distribution's packager checks it: lintian with no error or warning
# (informational notes aside), AppStream metadata and desktop entry valid.
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
lintian_findings=$(grep -E '^[EW]: ' "$work/lintian.log" || true)
check "lintian reports no error or warning" test -z "$lintian_findings"
[ -z "$lintian_findings" ] || echo "$lintian_findings" >&2
check "appstreamcli validates the metadata" \
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/ro.morv_demo.wmorv.metainfo.xml"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$entry"

# Installed with apt, as a user gets it.
if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends "$deb" \
     >"$work/apt.log" 2>&1; then
  installed_here=yes
  echo "ok: apt installs the package"
else
  cat "$work/apt.log" >&2
  fail "apt installs the package"
fi

# Start the installed program offscreen, away from this user's settings and
# from the test's folder: it must still be running after 3 seconds (timeout
# then closes it and answers 124), and say nothing of unverified TLS.
if [ "$installed_here" = yes ]; then
  mkdir -p "$work/home"
  set +e
  ( cd "$work/home" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen timeout -s TERM 3 /usr/bin/wMorv >"$work/run.log" 2>&1 )
  rc=$?
  set -e
  check "installed program comes up and runs until closed (exit $rc)" test "$rc" -eq 124
  [ "$rc" -eq 124 ] || cat "$work/run.log" >&2
  if grep -q "WMORV_INSECURE_TLS" "$work/run.log"; then fail "the installed program calls itself unverified"; fi
  # Answered on the terminal, with no display at all.
  version=$(env -i PATH=/usr/bin:/bin HOME="$work/home" /usr/bin/wMorv --version 2>&1) || true
  check "wMorv --version without a display prints the version" test "$version" = "wMorv 1.0.0.0"
  check "the manual page is installed" test -f /usr/share/man/man1/wMorv.1.gz
fi

if [ "$failures" -eq 0 ]; then
  echo "package $(basename "$deb"): all checks passed"
else
  echo "package $(basename "$deb"): $failures checks failed" >&2
  exit 1
fi
