#!/usr/bin/env bash
# The test fixture itself (pg_fixture.sh), run in throwaway state folders:
#  - the password reaches psql on its standard input, never among the
#    arguments that every local user can list: a psql ahead on the PATH
#    records every call's arguments;
#  - the watchdog of a run stops only that run's servers: run A, then run B
#    in the same state folder; when A's parent goes, B's servers keep running,
#    and when B's parent goes, B's watchdog stops them;
#  - the pooler's user list is owner-only, and stopping a run signals no
#    process whose id a file of the servers' owner names unless it is that
#    owner's pooler: a process of this test's own named there lives on.
#   pg_fixture_test.sh SOURCE_DIR PASSWORD_FILE
set -euo pipefail
src=${1:?source dir}
password_file=${2:?password file}
fixture=$src/tests/support/pg_fixture.sh

work=$(mktemp -d /tmp/wmorv-fixture-test.XXXXXX)
chmod 755 "$work"
parents=()
pooler_pid=
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  local p
  for p in "${parents[@]}"; do kill "$p" 2>/dev/null || true; done
  # Run B's pooler, whose id file this test replaced (as the servers' owner).
  [ -z "$pooler_pid" ] || as_owner kill "$pooler_pid" 2>/dev/null || true
  "$fixture" stop "$work/state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1" >&2; failed=1; }

[ "$(stat -c %a "$password_file")" = 600 ] && ok "the password file is owner-only" \
  || bad "the password file has mode $(stat -c %a "$password_file")"

# A psql that writes down its arguments, then does its work.
mkdir -m 755 "$work/bin"
real_psql=$(command -v psql)
touch "$work/psql-calls" && chmod 666 "$work/psql-calls"
cat >"$work/bin/psql" <<SH
#!/usr/bin/env bash
printf '%s\n' "\$*" >>"$work/psql-calls"
exec "$real_psql" "\$@"
SH
chmod 755 "$work/bin/psql"

# Starts a run whose parent is a child process of this test's own (so that
# the test reaps it when it is killed); sets run_parent to its pid.
start_run() { # state [port of the run it replaces]
  PATH="$work/bin:$PATH" bash -c '"$0" start "$1" "$2" "$3" && exec sleep 600' \
    "$fixture" "$1" "$password_file" "$src/server/schema" >>"$work/runs.log" 2>&1 &
  run_parent=$!
  parents+=("$run_parent")
  local waited=0
  # The new run's file: a port, and not the port of the run it replaces
  # (whose file the new run removes as it starts, maybe while this reads).
  local tls
  until tls=$(sed -n 's/^TLS_PORT=//p' "$1/fixture.env" 2>/dev/null) && [ -n "$tls" ] && [ "$tls" != "${2:-}" ]; do
    sleep 1
    waited=$((waited + 1))
    kill -0 "$run_parent" 2>/dev/null || { echo "the fixture did not start:" >&2; cat "$work/runs.log" >&2; return 1; }
    [ $waited -lt 300 ] || { echo "the fixture took too long" >&2; return 1; }
  done
}
stop_parent() { kill "$1"; wait "$1" 2>/dev/null || true; }
port_of() { sed -n "s/^$2=//p" "$1/fixture.env"; }
up() { pg_isready -q -h 127.0.0.1 -p "$1"; }

start_run "$work/state" || exit 1
parent_a=$run_parent
a_tls=$(port_of "$work/state" TLS_PORT)
a_base=$(cat "$work/state/base")
password=$(head -n 1 "$password_file")
if grep -qF -- "$password" "$work/psql-calls"; then
  bad "the password was among psql's arguments"
else
  ok "psql ran $(wc -l <"$work/psql-calls") times, never with the password among its arguments"
fi
[ -s "$work/psql-calls" ] || bad "the recording psql was never called"

start_run "$work/state" "$a_tls" || exit 1
parent_b=$run_parent
b_tls=$(port_of "$work/state" TLS_PORT)
b_plain=$(port_of "$work/state" PLAIN_PORT)
up "$b_tls" && up "$b_plain" && ok "run B is up" || bad "run B is not up"
[ ! -e "$a_base" ] && ok "run B replaced run A" || bad "run A's folder is still there"

stop_parent "$parent_a"
sleep 4
up "$b_tls" && up "$b_plain" && ok "run A's watchdog left run B running" || bad "run A's watchdog stopped run B"
[ -f "$work/state/fixture.env" ] && ok "run B's state is kept" || bad "run B's state was removed"

b_base=$(cat "$work/state/base")
[ "$(as_owner stat -c %a "$b_base/pooler/userlist.txt")" = 600 ] && ok "the pooler's user list is owner-only" \
  || bad "the pooler's user list has mode $(as_owner stat -c %a "$b_base/pooler/userlist.txt")"
pooler_pid=$(as_owner head -n 1 "$b_base/pooler/pgbouncer.pid")
sleep 300 &
victim=$!
parents+=("$victim")
echo "$victim" | as_owner tee "$b_base/pooler/pgbouncer.pid" >/dev/null
stop_parent "$parent_b"
for _ in $(seq 1 30); do
  [ -e "$b_base" ] || break
  sleep 1
done
! up "$b_tls" && [ ! -e "$b_base" ] && ok "run B's watchdog stopped run B" || bad "run B outlived its parent"
kill -0 "$victim" 2>/dev/null && ok "a process named in the pooler's id file in its stead was left alone" \
  || bad "stopping the run killed the process its pooler's id file named"
exit $failed
