#!/usr/bin/env bash
# scripts/demo-servers.sh in a throwaway folder that every user may write to,
# as /var/tmp is: a link or somebody else's folder under its name is refused
# and left untouched; a real start makes an owner-only folder, whose files
# (logs included) all belong to the servers' owner, and servers that accept
# only verified TLS from the demo CA; stop removes it all.
#   demo_servers_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=${1:?source dir}
build=${2:?build dir}
script=$src/scripts/demo-servers.sh

parent=$(mktemp -d /tmp/wmorv-demo-test.XXXXXX)
chmod 1777 "$parent"
base=$parent/demo
read -r dport cport < <(python3 - <<'PY'
import socket
ports = []
while len(ports) < 2:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    if p not in (5432, 5433) and p not in ports:
        ports.append(p)
print(*ports)
PY
)
demo() { WMORV_DEMO_BASE=$base WMORV_DEMO_DIRECTORY_PORT=$dport WMORV_DEMO_COMPANY_PORT=$cport WMORV_BUILD_DIR=$build \
           bash "$script" "$@"; }
cleanup() {
  demo stop >/dev/null 2>&1 || true
  rm -rf "$parent"
}
trap cleanup EXIT

if [ "$(id -u)" = 0 ]; then owner=postgres; other=nobody; else owner=$(id -un); other=; fi
as_other() { if [ -n "$other" ]; then runuser -u "$other" -- "$@"; else "$@"; fi; }

failed=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1" >&2; failed=1; }

# 1. A link under the folder's name, planted by another user, to a folder
#    the script must not touch.
mkdir -m 755 "$parent/victim"
as_other ln -s "$parent/victim" "$base"
if out=$(demo start 2>&1); then bad "started through a link: $out"; else
  grep -q "is a link" <<<"$out" && ok "a link is refused: $out" || bad "refused a link without saying why: $out"
fi
[ -L "$base" ] && [ -z "$(ls -A "$parent/victim")" ] && [ "$(stat -c %a "$parent/victim")" = 755 ] \
  && ok "the link and its target are untouched" || bad "the link or its target changed"
if out=$(demo stop 2>&1); then bad "stop went through a link: $out"; fi
[ -d "$parent/victim" ] && ok "stop leaves the link's target" || bad "stop removed the link's target"
rm -f "$base"

# 2. Somebody else's folder under that name (as root: the user nobody's;
#    otherwise a system folder stands in for it, which nobody may change).
if [ -n "$other" ]; then
  as_other mkdir -m 777 "$base"
  foreign=$base
else
  foreign=/proc
fi
if out=$(WMORV_DEMO_BASE=$foreign WMORV_DEMO_DIRECTORY_PORT=$dport WMORV_DEMO_COMPANY_PORT=$cport \
           WMORV_BUILD_DIR=$build bash "$script" start 2>&1); then
  bad "started in somebody else's folder: $out"
else
  grep -q "belongs to" <<<"$out" && ok "somebody else's folder is refused: $out" || bad "refused without saying why: $out"
fi
if [ -n "$other" ]; then
  [ -z "$(ls -A "$base")" ] && [ "$(stat -c %U:%a "$base")" = "$other:777" ] \
    && ok "somebody else's folder is untouched" || bad "somebody else's folder changed"
  rmdir "$base"
fi

# 3. A real start.
if ! out=$(demo start 2>&1); then
  bad "start failed: $out"
  exit 1
fi
[ ! -L "$base" ] && [ "$(stat -c %U:%a "$base")" = "$owner:700" ] \
  && ok "the folder is $owner's alone" || bad "the folder is $(stat -c %U:%a "$base")"
strangers=$(find "$base" ! -user "$owner" -printf '%u %p\n' | head -n 5)
[ -z "$strangers" ] && ok "everything in it is $owner's, logs included" || bad "files of another owner: $strangers"
ls "$base"/*.log >/dev/null 2>&1 && ok "logs are there" || bad "no logs"
status=$(demo status) && ok "status: $(tr '\n' ' ' <<<"$status")" || bad "status: $status"

# Verified TLS against the demo CA, with channel binding; the password from
# a password file, never the command line.
pgpass=$parent/pgpass
(umask 077 && printf '127.0.0.1:*:*:ulv:%s\n' "$(head -n 1 "$build/pgfixture-password" | sed 's/[:\\]/\\&/g')" >"$pgpass")
cafile=$parent/ca.crt
cat "$base/ca/ca.crt" >"$cafile"
for port in "$dport" "$cport"; do
  db=$([ "$port" = "$dport" ] && echo ulv_mob || echo morv_demo)
  got=$(PGPASSFILE=$pgpass psql -X -At "host=127.0.0.1 port=$port dbname=$db user=ulv sslmode=verify-full
        sslrootcert=$cafile channel_binding=require" -c "select ssl from pg_stat_ssl where pid = pg_backend_pid()" 2>&1) \
    && [ "$got" = t ] && ok "port $port: verified TLS from the demo CA" || bad "port $port: $got"
done
# ulv, whose password every client carries, reads the directory and may not
# change it or create anything; the sign-in's read still works.
as_ulv() { PGPASSFILE=$pgpass psql -X -At -v ON_ERROR_STOP=1 "host=127.0.0.1 port=$dport dbname=ulv_mob user=ulv
        sslmode=verify-full sslrootcert=$cafile" "$@" 2>&1; }
got=$(as_ulv -c "select count(*) > 0 from m_firma where nume_firma = 'Morv Demo'")
[ "$got" = t ] && ok "ulv reads the directory" || bad "ulv cannot read the directory: $got"
for sql in "update m_firma set ip = 'attacker.example'" "update m_firma set pw_hash_type = null" \
  "insert into m_firma (nume_firma, ip) values ('Morv Demo', 'attacker.example')" "create table t (x int)"; do
  got=$(as_ulv -c "$sql") && bad "ulv may: $sql" || ok "ulv may not: $sql (${got%%$'\n'*})"
done
ca_again=$(demo ca)
[ "$ca_again" = "$base/ca/ca.crt" ] && cmp -s "$cafile" "$ca_again" \
  && ok "the CA stays the same while the folder is there" || bad "the CA changed: $ca_again"

demo stop >/dev/null
[ ! -e "$base" ] && ok "stop removes the folder" || bad "the folder is still there"
exit $failed
