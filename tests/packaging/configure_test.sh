#!/usr/bin/env bash
# What configuring asks of a builder, in throwaway build folders: without a
# roots file it stops and says how to go on; opting out by name configures
# and says what that means; a password given on the command line is refused
# and left out of the cache; a password file is read, and the password
# appears neither in CMakeCache.txt nor in the generated header, which only
# its owner may read; with the tests configured, the build tree holds the
# password for the test servers only when it is the demo servers' own.
#   configure_test.sh SOURCE_DIR
set -euo pipefail
src=${1:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1" >&2; failures=$((failures + 1)); }
configure() { # folder, options... (output in folder.log)
  local dir=$work/$1
  shift
  cmake -S "$src" -B "$dir" -DBUILD_TESTING=OFF "$@" >"$dir.log" 2>&1
}

if configure none; then bad "configured without a roots file"; else
  grep -q "needs the root" "$work/none.log" && grep -q -- "-DWMORV_CA_FILE=" "$work/none.log" \
    && grep -q -- "-DWMORV_INSECURE_TLS=ON" "$work/none.log" \
    && ok "no roots file: stops and names both ways on" || { cat "$work/none.log" >&2; bad "no roots file: unclear message"; }
fi

if configure insecure -DWMORV_INSECURE_TLS=ON; then
  grep -q "WMORV_INSECURE_TLS is ON: this wMorv does not verify" "$work/insecure.log" \
    && ok "opted out: configures and says so" || bad "opted out without saying so"
else
  cat "$work/insecure.log" >&2
  bad "opting out did not configure"
fi

secret="Pw-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
if configure given -DWMORV_INSECURE_TLS=ON -DWMORV_DB_PASSWORD="$secret"; then bad "took a password from the command line"; else
  grep -q "WMORV_DB_PASSWORD_FILE" "$work/given.log" && ok "a password on the command line is refused" \
    || bad "refused the command-line password without naming the file option"
fi
if grep -rqF "$secret" "$work/given" 2>/dev/null; then bad "the refused password stayed in the build folder"; else
  ok "the refused password is nowhere in the build folder"
fi

mkdir -p "$work/ca"
bash "$src/scripts/local-ca.sh" ca "$work/ca" "configure test CA"
(umask 077 && printf '%s\n' "$secret" >"$work/password")
if configure filed -DWMORV_CA_FILE="$work/ca/ca.crt" -DWMORV_DB_PASSWORD_FILE="$work/password"; then
  grep -q "wMorv: verified TLS against $work/ca/ca.crt" "$work/filed.log" && ok "verified build says so" \
    || bad "verified build is silent"
  grep -q "^WMORV_DB_PASSWORD_FILE:FILEPATH=$work/password$" "$work/filed/CMakeCache.txt" \
    && ok "the cache names the password file" || bad "the cache does not name the password file"
  header=$work/filed/data/generated/data/BuildConfig.h
  [ -s "$header" ] && ok "the header is generated" || bad "no generated header"
  if grep -rqF "$secret" "$work/filed"; then bad "the password is in the build folder: $(grep -rlF "$secret" "$work/filed")"
  else ok "the password is nowhere in the build folder (cache, header, build rules)"; fi
  grep -q 'passwordCipher' "$header" && ok "the header carries the password enciphered" || bad "no cipher in the header"
  [ "$(stat -c %a "$header")" = 600 ] && [ "$(stat -c %a "$(dirname "$header")")" = 700 ] \
    && ok "the header and its folder are owner-only" \
    || bad "the header has mode $(stat -c %a "$header"), its folder $(stat -c %a "$(dirname "$header")")"
else
  cat "$work/filed.log" >&2
  bad "a verified build with a password file did not configure"
fi

# With the tests: the builder's password stays in the builder's file.
if configure tested -DBUILD_TESTING=ON -DWMORV_CA_FILE="$work/ca/ca.crt" -DWMORV_DB_PASSWORD_FILE="$work/password"; then
  [ ! -e "$work/tested/pgfixture-password" ] && ok "a builder's password: no copy for the test servers" \
    || bad "a builder's password was copied into the build tree"
  if grep -rqF "$secret" "$work/tested"; then bad "the password is in the test build folder: $(grep -rlF "$secret" "$work/tested")"
  else ok "the password is nowhere in the test build folder"; fi
  # The same tree reconfigured with the demo servers' password.
  if configure tested -DBUILD_TESTING=ON -DWMORV_DB_PASSWORD_FILE=; then
    [ "$(stat -c %a "$work/tested/pgfixture-password")" = 600 ] && [ -s "$work/tested/pgfixture-password" ] \
      && ok "the demo servers' password: written for the test servers, owner-only" \
      || bad "the demo servers' password was not written for the test servers"
  else
    cat "$work/tested.log" >&2
    bad "reconfiguring with the demo servers' password failed"
  fi
else
  cat "$work/tested.log" >&2
  bad "a build with the tests did not configure"
fi

if [ "$failures" -eq 0 ]; then echo "configure: all checks passed"; else exit 1; fi
