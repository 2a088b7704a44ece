#!/usr/bin/env bash
# Runs the ledger benchmark against a PostgreSQL server loaded with the
# reference schema, started here and stopped at the end.
#   bench/ledger/run_ledger_bench.sh BUILD_DIR [--data DIR] [--program office_bench] [options of the program]
# Without --data the server lives in a temporary folder, removed at the end.
# With --data DIR it lives in DIR and is kept with the generated companies,
# which later runs reuse (filling 5,000,000 lines takes long); a change to
# server/schema or to the fill script makes them again.
# The product's statement is timed beside the reference one kept with the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?build directory}" && pwd)
shift
keep=
if [ "${1:-}" = --data ]; then
  keep=${2:?data folder}
  shift 2
fi
program=ledger_bench
if [ "${1:-}" = --program ]; then
  program=${2:?program}
  shift 2
fi

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  state=$(cd "$keep" && pwd)
else
  state=$(mktemp -d /tmp/ledger-bench.XXXXXX)
fi
chmod 755 "$state"
[ "$(id -u)" = 0 ] && chown postgres "$state"
cluster="$state/pg"
stop() {
  as_owner "$pgbin/pg_ctl" -D "$cluster" -m fast -w stop >/dev/null 2>&1 || true
  [ -n "$keep" ] || rm -rf "$state"
}
trap stop EXIT

signature=$(cat "$root"/server/schema/company/*.sql "$here"/fill_company*.sql | md5sum | cut -c1-32)
if [ -d "$cluster" ] && [ "$(cat "$state/signature" 2>/dev/null)" != "$signature" ]; then
  echo "schema or fill script changed: making the companies again"
  rm -rf "$cluster"
fi
fresh=
if [ ! -d "$cluster" ]; then
  fresh=1
  as_owner "$pgbin/initdb" -D "$cluster" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >>"$cluster/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$cluster'
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 512MB
work_mem = 64MB
maintenance_work_mem = 512MB
max_wal_size = 8GB
password_encryption = 'scram-sha-256'
CONF
  printf 'local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n' >"$cluster/pg_hba.conf"
  head -c 24 /dev/urandom | base64 >"$state/password"
fi
chmod 644 "$state/password"
port=$(sed -n 's/^port = //p' "$cluster/postgresql.conf" | tail -n 1)
as_owner "$pgbin/pg_ctl" -D "$cluster" -l "$state/server.log" -w -t 120 start >/dev/null
if [ -n "$fresh" ]; then
  psql_as() { as_owner psql -X -q -v ON_ERROR_STOP=1 -h "$cluster" -p "$port" "$@"; }
  psql_as -d postgres -U postgres -v pw="$(cat "$state/password")" <<'SQL'
create role ulv login createdb password :'pw';
create database company_tpl owner ulv;
SQL
  cp -r "$root/server/schema" "$state/schema" && chmod -R a+rX "$state/schema"
  for f in "$state"/schema/company/*.sql; do psql_as -d company_tpl -U ulv -f "$f"; done
  psql_as -d postgres -U postgres -c "update pg_database set datistemplate = true where datname = 'company_tpl'"
  rm -rf "$state/schema"
  echo "$signature" >"$state/signature"
fi
if [ "$program" = office_bench ]; then
  "$build/bench/ledger/office_bench" --host 127.0.0.1 --port "$port" --user ulv \
    --password-file "$state/password" --views "$root" "$@"
else
  "$build/bench/ledger/ledger_bench" --host 127.0.0.1 --port "$port" --user ulv \
    --password-file "$state/password" \
    --reference "$root/tests/ledger/reference/FisaContAnaliticReference.sql" "$@"
fi
