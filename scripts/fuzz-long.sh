#!/usr/bin/env bash
# Runs every fuzz target long (or the targets named): RUNS inputs each (default 1,000,000), split
# over WORKERS processes per target, at most JOBS processes at a time (defaults 1 and 6). What
# the runs find, new inputs and their logs stay in build/fuzz/long/<target>/; the figures of each
# target (runs, seconds, coverage, crashes) are printed at the end. Exits non-zero when any run
# found a crash, a leak or a hang.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz-targets.sh
runs=${RUNS:-1000000}
workers=${WORKERS:-1}
jobs=${JOBS:-6}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${fuzz_targets[@]}")

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

long=build/fuzz/long
mkdir -p "$long"
for t in "${targets[@]}"; do rm -rf "${long:?}/$t" "$long/$t".*; done
export -f fuzz_run
export fuzz_bin long
for t in "${targets[@]}"; do
  for w in $(seq 1 "$workers"); do echo "$t $w"; done
done | xargs -P "$jobs" -L 1 bash -c '
  t=$0 w=$1
  start=$(date +%s)
  if fuzz_run "$t" "$long/$t" -runs='"$((runs / workers))"' >"$long/$t.$w.log" 2>&1; then status=ok; else status=FAILED; fi
  echo "$status $(( $(date +%s) - start ))" >"$long/$t.$w.result"
' || true

failed=0
printf '%-14s %10s %8s %8s %8s %s\n' target runs seconds cov ft result
for t in "${targets[@]}"; do
  total=0 seconds=0 result=ok cov=0 ft=0
  for w in $(seq 1 "$workers"); do
    log="$long/$t.$w.log"
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' | tail -1)
    total=$((total + ${n:-0}))
    read -r status secs <"$long/$t.$w.result" || status=FAILED
    [ "$status" = ok ] || result=FAILED
    seconds=$(( secs > seconds ? secs : seconds ))
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    c=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last"); f=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    cov=$(( ${c:-0} > cov ? ${c:-0} : cov )); ft=$(( ${f:-0} > ft ? ${f:-0} : ft ))
  done
  crashes=$(find "$long/$t/artifacts" -type f | wc -l)
  [ "$crashes" -eq 0 ] || result="FAILED ($crashes findings in $long/$t/artifacts)"
  [ "$result" = ok ] || failed=1
  printf '%-14s %10s %8s %8s %8s %s\n' "$t" "$total" "$seconds" "$cov" "$ft" "$result"
done
exit $failed
