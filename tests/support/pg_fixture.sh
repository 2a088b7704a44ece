#!/usr/bin/env bash
# Throwaway PostgreSQL servers for the test run.
#   pg_fixture.sh start STATE_DIR PASSWORD_FILE SQL_DIR   two clusters, schema loaded, and a
#       connection pooler (pgbouncer, transaction pooling, its default settings otherwise)
#       in front of the plain cluster
#   pg_fixture.sh stop STATE_DIR                          stop them and remove every file
#   pg_fixture.sh server STATE_DIR tls|plain ACTION       for tests of a server that goes away:
#       down (fast shutdown), up (start again), pause (SIGSTOP every process
#       of the cluster), resume (SIGCONT). Only for a fixture of the test's own.
# The "tls" cluster offers TLS with a certificate from a CA made at start, and
# keeps the program's account's password as an md5 hash, as a server set up
# before PostgreSQL 14 does (a role "ulv_scram" that may only sign in keeps
# the same password as SCRAM); the "plain" cluster refuses TLS. The
# administrator signs in over the clusters' local sockets only. Both listen
# on 127.0.0.1 only, on free ports.
# STATE_DIR/fixture.env tells the tests where they are.
set -euo pipefail

cmd=${1:?command}
state=${2:?state dir}
here=$(cd "$(dirname "$0")" && pwd)

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found (install the postgresql package)" >&2; exit 1; }

# The server refuses to run as root; as root the clusters belong to "postgres".
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

owner_name() { if [ "$(id -u)" = 0 ]; then echo postgres; else id -un; fi; }

# A process id read from a file that the servers' owner writes: taken only
# when it is a number naming a process of that owner that runs the expected
# program, and signalled as that owner (signal_as_owner), so that a forged
# file reaches no other user's process.
owned_pid() { # file program
  local pid
  pid=$(as_owner head -n 1 "$1" 2>/dev/null) || return 1
  [[ $pid =~ ^[1-9][0-9]{0,9}$ ]] || return 1
  [ "$(stat -c %U "/proc/$pid" 2>/dev/null)" = "$(owner_name)" ] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$2" || return 1
  echo "$pid"
}
signal_as_owner() { as_owner kill "$@"; }

free_port() {
  python3 - <<'PY'
import socket
while True:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    if port != 5432:
        print(port)
        break
PY
}

# Stops the clusters under one run's folder and removes it.
stop_base() { # base
  local base=$1 c
  [ -n "$base" ] && [ -d "$base" ] || return 0
  local pooler
  if pooler=$(owned_pid "$base/pooler/pgbouncer.pid" pgbouncer); then
    signal_as_owner "$pooler" 2>/dev/null || true
  fi
  for c in tls plain; do
    if [ -f "$base/$c/postmaster.pid" ]; then
      as_owner "$pgbin/pg_ctl" -D "$base/$c" -m immediate -w stop >/dev/null 2>&1 || true
    fi
  done
  # Deleting the test databases takes seconds on a disk that discards freed
  # blocks as it goes: the folder is moved out of the way at once and
  # deleted behind the caller's back, holding none of its output open.
  local gone
  if gone=$(mktemp -d "$base.gone.XXXXXX") && mv "$base" "$gone/"; then
    setsid rm -rf "$gone" </dev/null >/dev/null 2>&1 &
  else
    rm -rf "$base"
  fi
}

# Stops the run that the state folder describes.
stop_all() {
  [ -f "$state/base" ] || return 0
  stop_base "$(cat "$state/base")"
  rm -f "$state/base" "$state/fixture.env"
}

start_cluster() { # name port ssl
  local name=$1 port=$2 ssl=$3 dir="$base/$1"
  # No flush to disk: the servers run without fsync, and initdb's own
  # flushes were most of the time a start took.
  as_owner "$pgbin/initdb" --no-sync -D "$dir" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    >"$base/$name-initdb.log" 2>&1 \
    || { cat "$base/$name-initdb.log" >&2; return 1; }
  {
    echo "listen_addresses = '127.0.0.1'"
    echo "port = $port"
    echo "unix_socket_directories = '$dir'"
    echo "fsync = off"
    echo "synchronous_commit = off"
    echo "full_page_writes = off"
    echo "max_connections = 60"
    echo "shared_buffers = 256MB"
    echo "work_mem = 64MB"
    echo "password_encryption = 'scram-sha-256'"
    if [ "$ssl" = on ]; then
      echo "ssl = on"
      echo "ssl_cert_file = 'server.crt'"
      echo "ssl_key_file = 'server.key'"
    else
      echo "ssl = off"
    fi
  } >>"$dir/postgresql.conf"
  # Over TCP only the program's account (and, on the TLS cluster, a role
  # that may only sign in, its password kept as SCRAM); the administrator
  # and the superuser sign in over the socket, in the data folder that only
  # the servers' owner may enter. "md5" lets a password kept as SCRAM sign
  # in with SCRAM, and one kept as an md5 hash with md5: what a server
  # upgraded from before 14 allows.
  local method=scram-sha-256 tcp_roles=ulv
  [ "$ssl" = on ] && method=md5 && tcp_roles=ulv,ulv_scram
  cat >"$dir/pg_hba.conf" <<HBA
local all all trust
host all $tcp_roles 127.0.0.1/32 $method
HBA
  if [ "$ssl" = on ]; then
    # A certificate for 127.0.0.1 from the run's own CA, so that verified
    # connections can be tested; a second CA signs nothing and stands for
    # somebody else's.
    local_ca server "$base/ca" "$dir" 127.0.0.1
  fi
  as_owner "$pgbin/pg_ctl" -D "$dir" -l "$base/$name.log" -w -t 60 start >/dev/null \
    || { cat "$base/$name.log" >&2; return 1; }
}

# pgbouncer in transaction pooling mode before the plain cluster, as offices
# with many operators run one: every database of the cluster by its own
# name, the test account's password checked by SCRAM. Nothing else is set,
# so it refuses what it refuses by default (start-up options among them).
start_pooler() { # port server_port
  local port=$1 server_port=$2 dir="$base/pooler" pw
  command -v pgbouncer >/dev/null || { echo "pgbouncer not found (install the pgbouncer package)" >&2; return 1; }
  as_owner mkdir "$dir"
  pw=$(head -n 1 "$password_file")
  # Owner-only from the moment the file exists.
  printf '"ulv" "%s"\n' "${pw//\"/\"\"}" | as_owner bash -c 'umask 077 && cat >"$1"' _ "$dir/userlist.txt"
  as_owner chmod 600 "$dir/userlist.txt"
  as_owner tee "$dir/pgbouncer.ini" >/dev/null <<INI
[databases]
* = host=127.0.0.1 port=$server_port

[pgbouncer]
listen_addr = 127.0.0.1
listen_port = $port
unix_socket_dir =
auth_type = scram-sha-256
auth_file = $dir/userlist.txt
pool_mode = transaction
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
INI
  as_owner pgbouncer -d -q "$dir/pgbouncer.ini" || { cat "$dir/pgbouncer.log" >&2; return 1; }
  for _ in $(seq 50); do
    python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1', $port)))" && return 0
    sleep 0.1
  done
  echo "pgbouncer did not start listening on port $port" >&2
  cat "$dir/pgbouncer.log" >&2
  return 1
}

psql_as() { # cluster db user args...
  local dir="$base/$1" port
  port=$(sed -n 's/^port = //p' "$dir/postgresql.conf" | tail -n 1)
  as_owner psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -d "$2" -U "$3" "${@:4}"
}

# The CA helper, read from standard input: the postgres user may not be
# able to read the work tree.
local_ca() {
  as_owner bash -s -- "$@" <"$here/../../scripts/local-ca.sh"
}

# The schema is owned by an administrator role, as on a company's own
# servers; the program's account ulv gets only what server/schema grants it.
# The tests set up their data as the administrator, over the socket.
load_schema() { # cluster
  local c=$1 pw
  pw=$(head -n 1 "$password_file")
  # The password goes to psql inside the SQL on its standard input, never
  # among its arguments, which every local user can list.
  local ulv_encryption=scram-sha-256
  [ "$c" = tls ] && ulv_encryption=md5
  printf "set password_encryption = '%s';\ncreate role ulv login password '%s';\nreset password_encryption;\ncreate role wmorv_admin login createdb;\n" \
    "$ulv_encryption" "${pw//\'/\'\'}" | psql_as "$c" postgres postgres
  [ "$c" = tls ] && printf "create role ulv_scram login password '%s';\n" "${pw//\'/\'\'}" | psql_as "$c" postgres postgres
  psql_as "$c" postgres postgres <<'SQL'
create database ulv_mob owner wmorv_admin;
create database company_tpl owner wmorv_admin;
SQL
  # Each folder's files in one psql, in their order: one start of psql per
  # file was a good part of the time a start took.
  local files
  files_of roles && psql_as "$c" postgres postgres "${files[@]}"
  files_of directory && psql_as "$c" ulv_mob wmorv_admin "${files[@]}"
  files_of company && psql_as "$c" company_tpl wmorv_admin "${files[@]}"
  # What a test adds as the administrator (tables, views of its own) the
  # program's account may read, as the schema's own objects.
  for db in ulv_mob company_tpl; do
    psql_as "$c" "$db" wmorv_admin -c "alter default privileges in schema public grant select on tables to ulv"
  done
  psql_as "$c" postgres postgres -c "update pg_database set datistemplate = true where datname = 'company_tpl'"
}

# The .sql files of one folder of the schema copy, as psql arguments, in
# files; false when there are none.
files_of() { # folder
  files=()
  local f
  for f in "$base/sql/$1"/*.sql; do [ -e "$f" ] && files+=(-f "$f"); done
  [ ${#files[@]} -gt 0 ]
}

# A cluster started and its schema loaded.
set_up_cluster() { # name port ssl
  start_cluster "$@"
  load_schema "$1"
}

# Stops this run's servers when the test run that started them ends without
# running the clean-up step (interrupted, killed). A later run in the same
# state folder is not this watchdog's business: it leaves as soon as the state
# folder describes another run, and never stops that run's servers.
watch_parent() { # parent base
  local parent=$1 mine=$2
  while kill -0 "$parent" 2>/dev/null && [ "$(cat "$state/base" 2>/dev/null)" = "$mine" ]; do sleep 1; done
  if [ "$(cat "$state/base" 2>/dev/null)" = "$mine" ]; then
    stop_all
  else
    stop_base "$mine"
  fi
}

# The postmaster and its children.
cluster_pids() { # cluster dir
  local pm
  pm=$(owned_pid "$1/postmaster.pid" postgres) || { echo "no server runs in $1" >&2; return 1; }
  echo "$pm"
  pgrep -P "$pm" -U "$(owner_name)" || true
}

server_action() { # cluster action
  local base dir pids
  base=$(cat "$state/base")
  dir="$base/$1"
  case "$2" in
    down) as_owner "$pgbin/pg_ctl" -D "$dir" -m fast -w stop >/dev/null ;;
    up) as_owner "$pgbin/pg_ctl" -D "$dir" -l "$base/$1.log" -w -t 60 start >/dev/null ;;
    pause) pids=$(cluster_pids "$dir") && signal_as_owner -STOP $pids ;;
    resume) pids=$(cluster_pids "$dir") && signal_as_owner -CONT $pids ;;
    *) echo "unknown server action $2" >&2; exit 2 ;;
  esac
}

case "$cmd" in
  start)
    password_file=${3:?password file}
    sql_dir=${4:?sql dir}
    mkdir -p "$state"
    stop_all
    base=$(mktemp -d /tmp/wmorv-pg.XXXXXX)
    chmod 755 "$base"
    [ "$(id -u)" = 0 ] && chown postgres "$base"
    echo "$base" >"$state/base"
    trap 'stop_all' ERR INT TERM
    as_owner mkdir "$base/ca" "$base/other-ca"
    local_ca ca "$base/ca" "wMorv test CA"
    local_ca ca "$base/other-ca" "Another CA"
    # The sql folder is read by the postgres user; copy it where it may read.
    cp -r "$sql_dir" "$base/sql" && chmod -R a+rX "$base/sql"
    tls_port=$(free_port)
    plain_port=$(free_port)
    while [ "$plain_port" = "$tls_port" ]; do plain_port=$(free_port); done
    # The two clusters are set up side by side, each on a core of its own.
    set_up_cluster tls "$tls_port" on &
    tls_job=$!
    set_up_cluster plain "$plain_port" off &
    plain_job=$!
    status=0
    wait "$tls_job" || status=$?
    wait "$plain_job" || status=$?
    [ "$status" = 0 ]
    pooler_port=$(free_port)
    start_pooler "$pooler_port" "$plain_port"
    trap - ERR INT TERM
    {
      echo "HOST=127.0.0.1"
      echo "TLS_PORT=$tls_port"
      echo "PLAIN_PORT=$plain_port"
      echo "POOLER_PORT=$pooler_port"
      echo "USER=ulv"
      echo "ADMIN_USER=wmorv_admin"
      echo "SCRAM_USER=ulv_scram"
      echo "PASSWORD_FILE=$password_file"
      echo "SOCKET_DIR_TLS=$base/tls"
      echo "SOCKET_DIR_PLAIN=$base/plain"
      echo "CA_FILE=$base/ca/ca.crt"
      echo "OTHER_CA_FILE=$base/other-ca/ca.crt"
    } >"$state/fixture.env.new"
    # Renamed into place whole: a reader never sees the file half written.
    mv -f "$state/fixture.env.new" "$state/fixture.env"
    nohup setsid "$0" watch "$state" "$PPID" "$base" >/dev/null 2>&1 </dev/null &
    echo "PostgreSQL fixture: TLS on 127.0.0.1:$tls_port, no TLS on 127.0.0.1:$plain_port, pgbouncer on 127.0.0.1:$pooler_port"
    ;;
  watch) watch_parent "${3:?parent pid}" "${4:?run folder}" ;;
  stop) stop_all ;;
  server) server_action "${3:?cluster}" "${4:?action}" ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
