#!/usr/bin/env bash
# Builds, from Debian's packages and Debian's source packages, every library
# the 64-bit Windows wMorv links: Qt 6 qtbase (Core, Gui, Widgets,
# PrintSupport, Test, Concurrent), OpenSSL, libpq, minizip (static) and
# GoogleTest; zlib is Debian's MinGW package. Compiled by Debian's MinGW-w64
# (POSIX threads) through ccache, with cmake/MinGW64Toolchain.cmake.
#
#   windows-toolchain.sh                builds what is missing, prints the folder
#   windows-toolchain.sh --print-prefix prints the folder of a complete build
#                                       and nothing else; fails without one
#
# The result goes to a folder of ${XDG_CACHE_HOME:-~/.cache}/wmorv named after
# what it holds: the upstream versions and a hash of this script, the
# toolchain file and the exact Debian versions of the sources and compilers.
# A second run finds it and stops at once; a new source version or an edit
# of either file builds a new folder. The build happens in
# wmorv/windows-scratch and is installed under a temporary name that is
# renamed into place only at the end, so a cut-off run never looks complete.
# The qtbase build folder stays in the scratch folder afterwards (about
# 1.5 GB), so that an edit of this script does not cost another hour of Qt.
#
# Run as root the first time: it installs the cross compilers with apt-get
# and adds a deb-src line for bookworm when there is none.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=$root/scripts/windows-toolchain.sh
toolchain=$root/cmake/MinGW64Toolchain.cmake
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/wmorv
triplet=x86_64-w64-mingw32
jobs=$(nproc)

mode=build
case "${1:-}" in
  --print-prefix) mode=print ;;
  "") ;;
  *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

say() { [ $mode = print ] || echo "$@"; }
duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# --- Debian packages -------------------------------------------------------
packages=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  qt6-base-dev qt6-base-dev-tools googletest
  cmake ninja-build pkg-config make perl dpkg-dev ccache curl
)
source_packages=(qt6-base openssl postgresql-15 minizip)
deb_src_file=/etc/apt/sources.list.d/wmorv-deb-src.sources

# (grep reads to the end: with -q it would stop early, and under pipefail
# the writer's broken pipe would count as "no sources".)
have_sources() { apt-cache showsrc --only-source "$1" 2>/dev/null | grep -c '^Version:' >/dev/null; }

ensure_packages() {
  local missing=() p installed
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | sed -n 's/ install ok installed$//p' || true)
  for p in "${packages[@]}"; do
    grep -qx "$p" <<< "$installed" || missing+=("$p")
  done
  local need_src=no
  for p in "${source_packages[@]}"; do have_sources "$p" || need_src=yes; done
  [ ${#missing[@]} -eq 0 ] && [ $need_src = no ] && return 0
  if [ "$(id -u)" != 0 ]; then
    [ ${#missing[@]} -gt 0 ] && echo "Missing packages: ${missing[*]}" >&2
    [ $need_src = yes ] && echo "No deb-src line for bookworm: apt-get source cannot fetch ${source_packages[*]}" >&2
    echo "Run this script as root once and try again." >&2
    exit 1
  fi
  local t0=$SECONDS
  export DEBIAN_FRONTEND=noninteractive
  if [ $need_src = yes ]; then
    echo "Adding the bookworm deb-src lines ($deb_src_file)"
    cat > "$deb_src_file" <<'EOF'
# Added by wMorv's scripts/windows-toolchain.sh: the Windows libraries are
# built from Debian's own source packages.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  # apt holds the machine's one dpkg lock: started under idle scheduling
  # (as this script's long builds should be), it would make everybody else's
  # apt wait for CPU time nobody spares, so it runs in the normal class.
  local normal=()
  command -v chrt >/dev/null && normal=(chrt -o 0)
  "${normal[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${normal[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null
  fi
  echo "Debian packages ready in $(duration $((SECONDS - t0)))"
}

# --- versions and the cache folder's name ---------------------------------
installed_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }
# 6.4.2+dfsg-10 -> 6.4.2, 3.0.20-1~deb12u2 -> 3.0.20, 1:2.3-1 -> 2.3
upstream() { local v=${1#*:}; v=${v%-*}; v=${v%%+*}; v=${v%%~*}; echo "$v"; }

# The versions of a source package in the deb-src lists, newest first.
listed_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' |
    while read -r v; do echo "$v"; done |
    sort -u -r -V
}
# The mirror's index can name a version whose files are not (yet, or no
# longer) on the mirror: the newest version whose files all answer is taken.
available() {
  local uri
  while read -r uri; do
    curl -sfI --max-time 30 "$uri" >/dev/null || return 1
  done < <(apt-get source --print-uris --only-source "$1=$2" 2>/dev/null | sed -n "s/^'\([^']*\)'.*/\1/p")
}
newest_available() {
  local v
  for v in $(listed_versions "$1"); do
    if available "$1" "$v"; then echo "$v"; return 0; fi
    say "  $1 $v is listed but not downloadable; trying an older one" >&2
  done
  echo "No downloadable source of $1 in the deb-src lists" >&2
  return 1
}

# Finding which versions download takes a few HTTP requests; the answer is
# kept under a hash of the source lists, so it is asked again only when the
# lists change (apt-get update brought new versions).
resolve_versions() {
  local lists p
  lists=$(for p in openssl postgresql-15 minizip; do apt-cache showsrc --only-source "$p" 2>/dev/null | sed -n 's/^Version: //p'; done | sha256sum | cut -c1-16)
  resolved_file=$cache_root/resolved-sources-$lists
  if [ -f "$resolved_file" ]; then
    # shellcheck disable=SC1090
    . "$resolved_file"
    return 0
  fi
  [ $mode = print ] && { echo "The source versions were never resolved: run $script" >&2; exit 1; }
  say "Resolving the source versions"
  local t0=$SECONDS
  openssl_version=$(newest_available openssl)
  pg_version=$(newest_available postgresql-15)
  minizip_version=$(newest_available minizip)
  mkdir -p "$cache_root"
  printf 'openssl_version=%q\npg_version=%q\nminizip_version=%q\n' \
    "$openssl_version" "$pg_version" "$minizip_version" > "$resolved_file.tmp"
  mv "$resolved_file.tmp" "$resolved_file"
  say "Source versions resolved in $(duration $((SECONDS - t0)))"
}

# Everything below runs from one function called on the script's last line:
# bash then has read the whole file before it starts, and an edit of the
# script during an hour-long build cannot change what that build runs.
main() {
# The key is taken from the files as they were read, before anything runs.
self_text=$(cat "$script" "$toolchain")
[ $mode = build ] && ensure_packages
# Qt's cross build runs the host's moc, rcc and uic: its sources must be
# exactly the host Qt's version.
qt_version=$(installed_version qt6-base-dev-tools)
gtest_version=$(installed_version googletest)
zlib_version=$(installed_version libz-mingw-w64-dev)
gcc_version=$(installed_version g++-mingw-w64-x86-64-posix)
crt_version=$(installed_version mingw-w64-x86-64-dev)
if [ -z "$qt_version" ] || [ -z "$gcc_version" ] || [ -z "$gtest_version" ] || [ -z "$zlib_version" ]; then
  echo "The cross compilers or the host Qt are not installed: run $script as root" >&2
  exit 1
fi
resolve_versions

versions="qt6-base $qt_version
openssl $openssl_version
postgresql-15 $pg_version
minizip $minizip_version
googletest $gtest_version
libz-mingw-w64-dev $zlib_version
g++-mingw-w64-x86-64-posix $gcc_version
mingw-w64-x86-64-dev $crt_version"
hash=$( { echo "$self_text"; echo "$versions"; } | sha256sum | cut -c1-12)
name=mingw64-qt$(upstream "$qt_version")-openssl$(upstream "$openssl_version")-libpq$(upstream "$pg_version")
name+=-minizip$(upstream "$minizip_version")-gtest$(upstream "$gtest_version")-$hash
final=$cache_root/$name

if [ -d "$final" ]; then
  if [ $mode = print ]; then echo "$final"; else echo "Found the Windows toolchain in the cache: $final"; fi
  exit 0
fi
if [ $mode = print ]; then
  echo "No complete Windows toolchain for this checkout ($final): run $script" >&2
  exit 1
fi

# --- the build -------------------------------------------------------------
mkdir -p "$cache_root"
exec 9>"$cache_root/.windows-toolchain.lock"
if ! flock -n 9; then
  echo "Another run is building the Windows toolchain; waiting for it"
  flock 9
  if [ -d "$final" ]; then echo "Found the Windows toolchain in the cache: $final"; exit 0; fi
fi

echo "Building the Windows toolchain into $final"
echo "$versions" | sed 's/^/  /'
scratch=$cache_root/windows-scratch
# Qt's build folder is kept for the same Qt version (the long part); the
# rest of the scratch folder starts empty.
qt_dir=$scratch/qtbase-$qt_version
mkdir -p "$scratch"
for d in "$scratch"/* "$scratch"/.[!.]*; do
  [ -e "$d" ] || continue
  [ "$d" = "$qt_dir" ] || rm -rf "$d"
done
src=$scratch/src
logs=$scratch/logs
stage=$scratch/stage
prefix=$stage$final
mkdir -p "$src" "$logs" "$prefix" "$qt_dir"
export CCACHE_NOHASHDIR=1

# Each step runs with its output in a log of its own; the step's time is
# printed when it ends and, while it runs, ninja's progress every few minutes.
step_count=9
step_no=0
summary=()
step() {
  local title=$1; shift
  step_no=$((step_no + 1))
  local log=$logs/$step_no-${title%% *}.log
  echo "[$step_no/$step_count] $title (log: $log)"
  local t0=$SECONDS watcher
  (
    while sleep 300; do
      progress=$(tail -c 4000 "$log" 2>/dev/null | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1 || true)
      kill -0 $$ 2>/dev/null || exit 0
      echo "      ... $(duration $((SECONDS - t0))) so far ${progress}"
    done
  ) 9>&- &  # without the lock: its sleep may outlive the step by minutes
  watcher=$!
  set +e
  ( set -e; "$@" ) > "$log" 2>&1
  local rc=$?
  set -e
  kill "$watcher" 2>/dev/null; wait "$watcher" 2>/dev/null || true
  local took=$((SECONDS - t0))
  if [ $rc -ne 0 ]; then
    echo "      FAILED after $(duration $took); the end of $log:"
    tail -n 40 "$log" | sed 's/^/      /'
    exit 1
  fi
  echo "      done in $(duration $took)"
  summary+=("$(printf '%-28s %s' "$title" "$(duration $took)")")
}

fetch_source() { # package version folder
  mkdir -p "$3"
  cd "$3"
  apt-get source -q --only-source "$1=$2"
  rm -f ./*.tar.* ./*.dsc ./*.asc
}

sources() {
  fetch_source openssl "$openssl_version" "$src/openssl"
  fetch_source postgresql-15 "$pg_version" "$src/postgresql"
  fetch_source minizip "$minizip_version" "$src/minizip"
  if [ ! -f "$qt_dir/.extracted" ]; then
    rm -rf "$qt_dir"
    fetch_source qt6-base "$qt_version" "$qt_dir"
    touch "$qt_dir/.extracted"
  fi
}
only_dir() { local d=("$1"/*/); [ ${#d[@]} -eq 1 ] || { echo "expected one folder in $1" >&2; return 1; }; echo "${d[0]%/}"; }

cross_cmake=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWMORV_WINDOWS_PREFIX="$final"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$final"
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

qt_configure() {
  local qtsrc
  qtsrc=$(ls -d "$qt_dir"/qt6-base-*/ | head -n 1)
  # Without Direct2D, qtbase 6.4 leaves the DirectWrite font engine and
  # font database out of Qt Gui while the Windows print engine and the
  # platform plugin still call them: their uses are put under the same
  # features as Gui's build of them (the plugin keeps its default GDI font
  # database; DirectWrite's is one it only takes when asked).
  sed -i 's/^#if QT_CONFIG(directwrite)$/#if QT_CONFIG(directwrite) \&\& QT_CONFIG(direct2d)/' \
    "$qtsrc/src/printsupport/platform/windows/qprintengine_win.cpp"
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$qtsrc/src/plugins/platforms/windows/qwindowsintegration.cpp"
  mkdir -p "$qt_dir/build"
  cd "$qt_dir/build"
  # Only the modules wMorv uses. OpenGL is off at its input (INPUT_opengl=no):
  # switching the feature off alone leaves dynamic GL on, which the Windows
  # platform plugin then compiles against missing classes. Debian's source
  # drops the Wintab header, so tablet events are off; Direct2D is a second
  # platform plugin nobody loads.
  cmake "$qtsrc" "${cross_cmake[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    -DINPUT_opengl=no -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_concurrent=ON -DFEATURE_testlib=ON -DFEATURE_printsupport=ON -DFEATURE_accessibility=ON
}
qt_build() {
  cd "$qt_dir/build"
  # Qt's precompiled headers differ from build to build, so ccache only
  # hits where they are not used; these settings let it try where they are.
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ninja -j "$jobs"
}
qt_install() {
  cd "$qt_dir/build"
  DESTDIR=$stage cmake --install .
}

openssl_build() {
  cd "$(only_dir "$src/openssl")"
  CC="ccache $triplet-gcc-posix" AR=$triplet-ar RANLIB=$triplet-ranlib RC=$triplet-windres \
    ./Configure mingw64 shared no-tests --prefix="$final" --libdir=lib
  # OpenSSL reads OPENSSLDIR/openssl.cnf at every start, and that file may
  # load any DLL; engines and providers are loaded from ENGINESDIR and
  # MODULESDIR. Derived from the prefix they would be folders of this Linux
  # machine, which on Windows name a path on the user's drive that anyone
  # may create. They are compiled in as OpenSSL's own Windows builds have
  # them, under Program Files, which needs an administrator.
  make -j "$jobs" \
    OPENSSLDIR="C:/Program Files/Common Files/SSL" \
    ENGINESDIR="C:/Program Files/OpenSSL/lib/engines-3" \
    MODULESDIR="C:/Program Files/OpenSSL/lib/ossl-modules"
  grep -q 'C:/Program Files/Common Files/SSL' libcrypto-3-x64.dll
  make install_sw DESTDIR="$stage"
}

libpq_build() {
  cd "$(only_dir "$src/postgresql")"
  # Only libpq and what it is made of: src/common, src/port and the headers.
  ./configure --host=$triplet --prefix="$final" \
    --without-readline --without-icu --without-zlib --with-ssl=openssl \
    CC="ccache $triplet-gcc-posix" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
  make -C src/backend generated-headers
  make -j "$jobs" -C src/common
  make -j "$jobs" -C src/port
  make -j "$jobs" -C src/interfaces/libpq
  # CMake's FindPostgreSQL also wants the server's type catalogue headers.
  make -C src/include install DESTDIR="$stage"
  make -C src/interfaces/libpq install DESTDIR="$stage"
}

minizip_build() {
  local dir objs=() f
  dir=$(only_dir "$src/minizip")
  mkdir -p "$dir/build-mingw"
  cd "$dir/build-mingw"
  # The same sources as Debian's libminizip on Windows (iowin32 included),
  # as a static library: one DLL fewer beside the program.
  for f in ioapi mztools unzip zip iowin32; do
    ccache $triplet-gcc-posix -O2 -c "../$f.c" -o "$f.o"
    objs+=("$f.o")
  done
  rm -f libminizip.a
  $triplet-ar rcs libminizip.a "${objs[@]}"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include/minizip"
  cp libminizip.a "$prefix/lib/"
  cp ../crypt.h ../ioapi.h ../mztools.h ../unzip.h ../zip.h ../iowin32.h "$prefix/include/minizip/"
  # Both folders: the headers are included as <minizip/zip.h> and include
  # one another as "ioapi.h".
  cat > "$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$final
exec_prefix=\${prefix}
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: Minizip zip file manipulation library (static, MinGW-w64)
Version: $(upstream "$minizip_version")
Libs: -L\${libdir} -lminizip -lz
Cflags: -I\${includedir}/minizip -I\${includedir}
EOF
}

gtest_build() {
  mkdir -p "$scratch/googletest"
  cd "$scratch/googletest"
  cmake /usr/src/googletest "${cross_cmake[@]}" -DBUILD_GMOCK=ON
  ninja -j "$jobs"
  DESTDIR=$stage cmake --install .
}

finish() {
  {
    echo "Windows (x86_64-w64-mingw32, POSIX threads) libraries for wMorv, built $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "by scripts/windows-toolchain.sh with cmake/MinGW64Toolchain.cmake (hash $hash)."
    echo
    echo "Debian versions:"
    echo "$versions" | sed 's/^/  /'
    echo
    echo "Step times:"
    printf '  %s\n' "${summary[@]}"
  } > "$prefix/BUILD-INFO.txt"
  # The one rename that makes the folder complete.
  mv "$prefix" "$final"
}

total0=$SECONDS
# Qt first: it is the long part, and the build folder it leaves is reused
# by a later run when one of the short steps needs fixing.
step "sources (apt-get source)" sources
step "qtbase configure" qt_configure
step "qtbase build" qt_build
step "qtbase install" qt_install
step "OpenSSL" openssl_build
step "libpq" libpq_build
step "minizip" minizip_build
step "GoogleTest" gtest_build
step "install into the cache" finish
rm -rf "$src" "$stage" "$scratch/googletest"
echo "Windows toolchain built in $(duration $((SECONDS - total0))): $final"
}

main "$@"; exit $?
