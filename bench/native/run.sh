#!/usr/bin/env bash
# Prints the native bench table. Per scenario: the instructions that the
# service's own code spends per request outside the platform calls, counted
# by callgrind (exact and repeatable: collection is on inside the dispatch
# and off inside every platform method; the figure is the difference of 11
# and 1 requests, divided by 10), and the platform calls one request makes
# beside the fewest its command needs in that state.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
driver=${QV_BENCH_DRIVER:-$here/build/native/qv_bench_native}
out=$here/build/native/bench
mkdir -p "$out"
[ -x "$driver" ] || { echo "no $driver: run make native first" >&2; exit 1; }

toggles=(--toggle-collect='qv::DispatchRequest(*')
for m in $(grep -oE 'virtual [^(]* \*?[A-Za-z_0-9]+\(' "$here/platform/platform.h" |
           sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort -u); do
  toggles+=(--toggle-collect="qv::MemoryPlatform::$m(*")
done

instructions() {  # scenario requests -> collected instructions
  local file="$out/cg.$1.$2.out"
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$file" --instr-atstart=no \
    --collect-atstart=no \
    "${toggles[@]}" "$driver" run "$3" "$2" >/dev/null 2>&1 || { echo "?"; return; }
  awk '/^totals:/ {print $2; found=1} END {if (!found) print 0}' "$file"
}

measure() {  # index name -> "own calls minimum beyond missing"
  local i=$1 name=$2
  local one eleven
  one=$(instructions "$i" 1 "$name")
  eleven=$(instructions "$i" 11 "$name")
  local own="?"
  [[ $one =~ ^[0-9]+$ && $eleven =~ ^[0-9]+$ ]] && own=$(( (eleven - one) / 10 ))
  printf '%s\t%s\n' "$own" "$("$driver" calls "$name")" >"$out/row.$i"
}

mapfile -t rows < <("$driver" list)
i=0
for row in "${rows[@]}"; do
  IFS=$'\t' read -r name code served goal baseline entries <<<"$row"
  if [ "$served" = served ]; then
    measure "$i" "$name" &
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 0.1; done
  fi
  i=$((i + 1))
done
wait

declare -A ownOf
i=0
for row in "${rows[@]}"; do
  IFS=$'\t' read -r name code served goal baseline entries <<<"$row"
  [ -f "$out/row.$i" ] && ownOf[$name]=$(cut -f1 "$out/row.$i")
  i=$((i + 1))
done

echo "Native bench, $(date -u '+%Y-%m-%d'), $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "own = instructions of the service's code per request, outside platform calls (callgrind)"
printf '| %-44s | %9s | %7s | %5s | %-38s | %s\n' scenario own goal calls "beyond the fewest needed" verdict
i=0
for row in "${rows[@]}"; do
  IFS=$'\t' read -r name code served goal baseline entries <<<"$row"
  if [ "$served" != served ]; then
    printf '| %-44s | %9s | %7s | %5s | %-38s | %s\n' "$name" - "$goal" - - "no handler yet"
    i=$((i + 1)); continue
  fi
  IFS=$'\t' read -r own total minimum extra beyond missing <"$out/row.$i"
  verdict=ok
  [ "$extra" = 0 ] || verdict="calls beyond the fewest"
  [ "$missing" = - ] || verdict="$verdict; short of: $missing"
  shown=$own
  if [ "$baseline" != - ] && [[ $own =~ ^[0-9]+$ ]] && [[ ${ownOf[$baseline]:-} =~ ^[0-9]+$ ]]; then
    per=$(( (own - ownOf[$baseline]) / entries ))
    shown="$own ($per/entry)"
    [ "$per" -le 100 ] || verdict="$verdict; over 100 per rejected entry"
  fi
  if [[ $own =~ ^[0-9]+$ ]] && [ "$goal" -gt 0 ] && [ "$baseline" = - ] && [ "$own" -gt "$goal" ]; then
    verdict="$verdict; over the goal"
  fi
  verdict=${verdict#ok; }
  printf '| %-44s | %9s | %7s | %5s | %-38s | %s\n' "$name" "$shown" "$goal" "$total" "$beyond" "$verdict"
  i=$((i + 1))
done
