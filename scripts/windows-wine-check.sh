#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a Wine prefix of its own that
# is made fresh and removed at the end, on a virtual display:
#   windows-wine-check.sh [SETUP.EXE]     (default: the newest in build-windows/)
# The installer runs silently for all users; the program folder, the roots
# file and the Start-menu entry must be there; the installed program must
# open its main window; the silent uninstall must remove the folder and the
# entry and leave the user's remembered file alone. Prints what it checked;
# exits non-zero at the first thing that is not so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=${1:-$(ls -t "$root"/build-windows/wMorv-*-setup.exe 2>/dev/null | head -n 1)}
[ -n "$setup" ] && [ -f "$setup" ] || { echo "no installer: bash scripts/windows-package.sh first" >&2; exit 1; }

need=()
for tool in wine Xvfb xdotool; do command -v "$tool" >/dev/null || need+=("$tool"); done
if [ ${#need[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || { echo "Missing: ${need[*]} (apt-get install wine xvfb xdotool)" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends wine xvfb xdotool >/dev/null
fi

work=$(mktemp -d /tmp/wmorv-wine-check.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
display=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -z "$display" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=:$n; break; }
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
fail() { echo "FAILED: $*" >&2; exit 1; }

cd "$work"
timeout 300 wine "$setup" /S /AllUsers 2>"$work/install.log" || fail "the silent install exited with $?"
program="$WINEPREFIX/drive_c/Program Files/wMorv"
entry="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/wMorv.lnk"
[ -f "$program/wMorv.exe" ] || fail "no wMorv.exe under C:\\Program Files\\wMorv"
[ -f "$program/platforms/qwindows.dll" ] || fail "no platform plugin"
[ -f "$entry" ] || fail "no Start-menu entry"
echo "installed: C:\\Program Files\\wMorv ($(find "$program" -type f | wc -l) files), Start-menu entry"

wine "C:\\Program Files\\wMorv\\wMorv.exe" >/dev/null 2>&1 &
timeout 120 xdotool search --sync --name '^fMenuMorv$' >/dev/null || fail "the main window did not open"
echo "started: the main window is open"
wineserver -k >/dev/null 2>&1 || true

# A remembered file of the user's, which the uninstall must leave.
remembered="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming/UlvBrenu.json"
mkdir -p "$(dirname "$remembered")"
[ -f "$remembered" ] || echo '{}' > "$remembered"
timeout 120 wine "C:\\Program Files\\wMorv\\Uninstall.exe" /AllUsers /S || fail "the silent uninstall exited with $?"
# The uninstaller copies itself away and runs from there: wait for it.
for _ in $(seq 60); do [ -e "$program" ] || break; sleep 1; done
[ ! -e "$program" ] || fail "the program folder is still there: $(ls "$program")"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
[ -f "$remembered" ] || fail "the uninstall removed the remembered file"
echo "uninstalled: folder and Start-menu entry gone, the remembered file kept"
