#!/usr/bin/env bash
# Builds the 64-bit Windows wMorv (scripts/windows-build.sh) and makes what an
# office installs from it, in build-windows/:
#   wMorv-<version>-setup.exe   the installer (NSIS, packaging/windows/wMorv.nsi)
#   wMorv-<version>-win64.zip   the same program folder, for offices that
#                               deploy by copying it
#   package/wMorv/              that folder
#
#   windows-package.sh [-DNAME=VALUE...]     options go to the build, e.g.
#                                            -DWMORV_CA_FILE=roots.pem
#
# The folder holds wMorv.exe, the roots file beside it, the platform and
# style plugins it loads, and every DLL that these import, found by reading
# their import tables (the toolchain's folder, then the MinGW runtime), so
# that it carries what the program loads and nothing else; a DLL that is
# neither found there nor one of Windows' own stops the script. Everything
# is stripped (Debian ships the MinGW runtime with its symbols).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
triplet=x86_64-w64-mingw32

for tool in makensis zip "$triplet-objdump" "$triplet-strip"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ -n "${missing[*]:-}" ]; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nsis zip binutils-mingw-w64-x86-64 >/dev/null
  else
    echo "Missing: ${missing[*]} (apt-get install nsis zip binutils-mingw-w64-x86-64)" >&2
    exit 1
  fi
fi

# The libraries first: at once when they are in the cache, about an hour on
# two cores when not.
[ -n "${WMORV_WINDOWS_PREFIX:-}" ] || bash "$root/scripts/windows-toolchain.sh"
bash "$root/scripts/windows-build.sh" wMorv "$@"
prefix=$(sed -n 's/^WMORV_WINDOWS_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }

folder=$build/package/wMorv
rm -rf "$build/package"
mkdir -p "$folder/platforms" "$folder/styles"
cp "$build/app/wMorv.exe" "$folder/"
shopt -s nullglob
roots=("$build"/app/*.pem)
shopt -u nullglob
[ ${#roots[@]} -gt 0 ] && cp "${roots[@]}" "$folder/"
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"

# The DLLs of Windows itself, which a program never carries.
system_dll() {
  case "${1,,}" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|comdlg32.dll|\
    comctl32.dll|ws2_32.dll|msvcrt.dll|winmm.dll|winspool.drv|imm32.dll|dwmapi.dll|uxtheme.dll|\
    shlwapi.dll|shcore.dll|version.dll|netapi32.dll|userenv.dll|wtsapi32.dll|mpr.dll|crypt32.dll|\
    secur32.dll|bcrypt.dll|d3d9.dll|d3d11.dll|dxgi.dll|dwrite.dll|d2d1.dll|setupapi.dll|iphlpapi.dll|\
    authz.dll|rpcrt4.dll|ntdll.dll|api-ms-win-*|ext-ms-win-*) return 0 ;;
  esac
  return 1
}
search=("$prefix/bin" "/usr/$triplet/lib" "$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")")
imports() { "$triplet-objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
queue=("$folder/wMorv.exe" "$folder/platforms/qwindows.dll" "$folder/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    # Windows finds DLLs whatever the case of the name (libpq names itself
    # LIBPQ.dll in the program's imports).
    [ -n "$(find "$folder" -maxdepth 1 -iname "$dll")" ] && continue
    system_dll "$dll" && continue
    found=
    for d in "${search[@]}"; do
      found=$(find "$d" -maxdepth 1 -type f -iname "$dll" | head -n 1)
      [ -z "$found" ] || break
    done
    if [ -z "$found" ]; then
      echo "$(basename "$file") imports $dll, which is neither built here nor part of Windows" >&2
      exit 1
    fi
    cp "$found" "$folder/"
    queue+=("$folder/$(basename "$found")")
  done < <(imports "$file")
done
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -exec "$triplet-strip" --strip-unneeded {} +
# The installer's own icon, taken from the program's.
cp "$root/app/icons/wmorv.ico" "$folder/wMorv.ico"

# The uninstaller removes exactly these files and folders.
list=$build/package/uninstall.nsh
( cd "$folder"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) > "$list"

setup=$build/wMorv-$version-setup.exe
zipfile=$build/wMorv-$version-win64.zip
rm -f "$setup" "$zipfile"
makensis -V2 -DVERSION="$version" -DPROGRAM_DIR="$folder" -DOUT_FILE="$setup" -DUNINSTALL_LIST="$list" \
  "$root/packaging/windows/wMorv.nsi"
( cd "$build/package" && zip -q -r -X "$zipfile" wMorv )
echo "$setup"
echo "$zipfile ($(du -sh "$folder" | cut -f1) unpacked)"
