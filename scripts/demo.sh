#!/usr/bin/env bash
# Installs what is missing, builds wMorv, starts the local demo servers
# (scripts/demo-servers.sh) and starts wMorv against them, built to trust the
# demo servers' CA alone (WMORV_CA_FILE). Run again, it
# reuses the build and the servers; `bash scripts/demo-servers.sh stop`
# removes the servers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The demo servers' certificates come from a CA of their own; the demo build
# trusts that CA alone and connects only with verified TLS.
ca=$("$root/scripts/demo-servers.sh" ca)
"$root/scripts/build.sh" "$root/build-demo" -DWMORV_CA_FILE="$ca" wMorv
WMORV_BUILD_DIR="$root/build-demo" "$root/scripts/demo-servers.sh" start
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo >&2
  echo "No display found. Run the demo under a virtual display:" >&2
  echo "  xvfb-run -a bash scripts/demo.sh" >&2
  exit 1
fi
program=$root/build-demo/app/wMorv
# Started through sudo, the program runs as the user who asked for it, not as
# root: its settings, exports and print files are that user's.
if [ "$(id -u)" = 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] && id -u "$SUDO_USER" >/dev/null 2>&1; then
  if ! runuser -u "$SUDO_USER" -- test -x "$program"; then
    echo "wMorv was built in $root/build-demo, which $SUDO_USER cannot reach; run it from a folder" >&2
    echo "that $SUDO_USER may read, or start it yourself as that user: $program" >&2
    exit 1
  fi
  echo
  echo "Starting wMorv as $SUDO_USER; sign in with the company, user and password shown above."
  exec runuser -u "$SUDO_USER" -- "$program"
fi
echo
echo "Starting wMorv; sign in with the company, user and password shown above."
exec "$program"
