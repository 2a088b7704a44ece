#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang, libFuzzer and the address
# and undefined-behaviour sanitizers into build-fuzz/, then runs each one
# after the other for SECONDS seconds (default 60), starting from its seed
# table. Prints the executions of every target; exits non-zero when any
# target met a crash, a leak, a sanitizer report or a broken property. The
# input that found it is kept in build-fuzz/findings/TARGET/ and printed as a
# line for the target's seed table.
#   fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(json_storage sql_params xlsx_text field_text running_columns directory_row sheet_layout)
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2; }

"$root/scripts/deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWMORV_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build "$build" -j "$(nproc)" $(for t in "${targets[@]}"; do echo --target "${t}_fuzzer"; done)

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

failed=()
summary=()
for t in "${targets[@]}"; do
  work=$build/run/$t
  findings=$build/findings/$t
  rm -rf "$work" "$findings"
  mkdir -p "$work/corpus" "$findings"
  seed_corpus "$root/tests/fuzz/seeds/$t.txt" "$work/seeds"
  echo "== $t: $seconds s"
  set +e
  (cd "$work" && "$build/tests/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" corpus seeds >"$work/log" 2>&1)
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  if [ $rc -ne 0 ]; then
    failed+=("$t")
    summary+=("$t: FAILED after ${execs:-?} executions (exit $rc)")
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
