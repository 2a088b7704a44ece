#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the address
# and undefined-behaviour sanitizers in the sanitized tree build-sanitize/
# (the sanitized suite's, scripts/build.sh --sanitize), then runs each one
# after the other for SECONDS seconds (default 60), starting from its seed
# table. Prints the executions of every target; exits non-zero when any
# target met a crash, a leak, a sanitizer report or a broken property. The
# input that found it is kept in build-sanitize/findings/TARGET/ and printed as a
# line for the target's seed table.
#   fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-sanitize
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json_storage sql_params xlsx_text field_text running_columns directory_row sheet_layout result_binding)
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2; }

"$root/scripts/deps.sh"
# The sanitized tree of the test suite (scripts/build.sh --sanitize) holds the
# fuzz targets too; after the sanitized suite they are built already.
"$root/scripts/build.sh" --sanitize $(for t in "${targets[@]}"; do echo "${t}_fuzzer"; done)

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The seed table as a corpus of one file an input; the same escapes as
# tests/fuzz/SeedMain.cpp reads.
seed_corpus() { # table folder
  python3 - "$1" "$2" <<'PY'
import codecs, os, re, sys
table, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
n = 0
with open(table, "rb") as f:
    for line in f.read().split(b"\n"):
        if not line or line.startswith(b"#"):
            continue
        out = bytearray()
        for m in re.finditer(rb"\\x([0-9A-Fa-f]{2})|\\(.)|([^\\])", line, re.S):
            if m.group(1):
                out.append(int(m.group(1), 16))
            elif m.group(2):
                out += {b"\\": b"\\", b"n": b"\n", b"r": b"\r", b"t": b"\t"}[m.group(2)]
            else:
                out += m.group(3)
        n += 1
        with open(os.path.join(folder, "seed-%03d" % n), "wb") as s:
            s.write(out)
PY
}

# A finding as a line of the seed table.
as_table_line() { # file
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
out = []
for b in data:
    c = chr(b)
    if c == "\\": out.append("\\\\")
    elif c == "\n": out.append("\\n")
    elif c == "\r": out.append("\\r")
    elif c == "\t": out.append("\\t")
    elif 0x20 <= b < 0x7F and not (not out and c == "#"): out.append(c)
    else: out.append("\\x%02X" % b)
print("".join(out))
PY
}

# One target a core at a time: each still runs its full SECONDS, and the
# targets share nothing but the machine.
run_target() { # name; leaves its exit status in run/NAME/rc
  local t=$1 work=$build/run/$1 findings=$build/findings/$1
  local rc=0
  (cd "$work" && "$build/tests/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" corpus seeds >"$work/log" 2>&1) || rc=$?
  echo "$rc" >"$work/rc"
}
jobs_at_once=$(nproc)
running=0
for t in "${targets[@]}"; do
  rm -rf "$build/run/$t" "$build/findings/$t"
  mkdir -p "$build/run/$t/corpus" "$build/findings/$t"
  seed_corpus "$root/tests/fuzz/seeds/$t.txt" "$build/run/$t/seeds"
  if [ $running -ge "$jobs_at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "== $t: $seconds s"
  run_target "$t" &
  running=$((running + 1))
done
wait

failed=()
summary=()
for t in "${targets[@]}"; do
  work=$build/run/$t
  findings=$build/findings/$t
  rc=$(cat "$work/rc" 2>/dev/null || echo "?")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  if [ "$rc" != 0 ]; then
    failed+=("$t")
    summary+=("$t: FAILED after ${execs:-?} executions (exit $rc)")
    echo "== $t: findings"
    grep -E "ERROR|SUMMARY|property broken|runtime error|Test unit written" "$work/log" | head -n 20 || true
    for f in "$findings"/*; do
      [ -f "$f" ] || continue
      echo "  seed table line for $f:"
      echo "    $(as_table_line "$f")"
    done
    echo "  log: $work/log"
  else
    summary+=("$t: ${execs:-?} executions in $seconds s, no finding")
  fi
done

echo
echo "Fuzzing summary:"
printf '  %s\n' "${summary[@]}"
[ ${#failed[@]} -eq 0 ] || { echo "Findings in: ${failed[*]}" >&2; exit 1; }
