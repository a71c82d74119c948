#!/usr/bin/env bash
# Builds the fuzz programs in build/fuzz and runs every one for the given
# number of seconds (default 60), side by side, starting from the seed
# corpus in tests/fuzz/corpus/<target>. New inputs go to
# build/fuzz/corpus/<target>; an input that crashes or breaks an invariant
# is kept in build/fuzz/findings/ and fails the run. The summary goes to
# the terminal and to build/fuzz/last-run.txt.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$here/build/fuzz

cmake -S "$here" -B "$out" -DQV_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
if ! cmake --build "$out" -j "$(nproc)" >"$out/build.log" 2>&1; then
  cat "$out/build.log"
  exit 1
fi

mkdir -p "$out/findings" "$out/logs"
targets=()
for program in "$out"/fuzz_*; do
  [ -x "$program" ] || continue
  targets+=("$(basename "$program" | sed 's/^fuzz_//')")
done

started=$(date +%s)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$here/tests/fuzz/corpus/$t" "$out/corpus/$t"
  "$out/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$t-" \
    "$out/corpus/$t" "$here/tests/fuzz/corpus/$t" >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done

codes=()
for i in "${!targets[@]}"; do
  wait "${pids[$i]}"
  codes+=($?)
done

failed=0
{
  echo "fuzz run $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -m), ${seconds} s per target"
  printf '%-18s %12s %8s %8s  %s\n' target executions seconds corpus result
  for i in "${!targets[@]}"; do
    t=${targets[$i]}
    runs=$(grep -a 'stat::number_of_executed_units' "$out/logs/$t.log" | awk '{print $2}' | tail -1)
    corpus=$(ls "$out/corpus/$t" | wc -l)
    if [ "${codes[$i]}" -eq 0 ]; then result=clean; else result="FAILED (see $out/logs/$t.log)"; fi
    printf '%-18s %12s %8s %8s  %s\n' "$t" "${runs:-?}" "$seconds" "$corpus" "$result"
  done
  echo "wall time $(( $(date +%s) - started )) s"
} | tee "$out/last-run.txt"
for c in "${codes[@]}"; do [ "$c" -eq 0 ] || failed=1; done

if [ $failed -ne 0 ]; then
  for t in "${targets[@]}"; do
    grep -a -A12 -E '\*\*\* invariant broken|ERROR: (Address|Leak|libFuzzer)|runtime error' "$out/logs/$t.log" | head -40
  done
  exit 1
fi
