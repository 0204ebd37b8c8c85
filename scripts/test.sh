#!/usr/bin/env bash
# Installs what is missing, builds the suite twice (plain, and with AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs every test in both; runs the main job (scripts/run.sh)
# with no display; then runs the tests of the threaded
# parts under ThreadSanitizer, and each fuzz target a short while on its seeds (scripts/fuzz-long.sh
# runs them long). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in default asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: test"
  ctest --preset "$preset" -j "$jobs"
done

echo "== the main job (scripts/run.sh) with no display: the suite offscreen, a picture of kxcfg"
rm -f build/default/kxcfg.png
runtime=$(mktemp -d)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" scripts/run.sh >"$runtime/run.log" 2>&1 ||
  { cat "$runtime/run.log"; exit 1; }
grep "A picture of the configuration window" "$runtime/run.log"
test -s build/default/kxcfg.png
rm -rf "$runtime"

echo "== tsan: configure, build and test the threaded parts"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

echo "== fuzz: configure, build and run each target ${FUZZ_SECONDS:=20} s on its seeds"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
source scripts/fuzz-targets.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export -f fuzz_run
export fuzz_bin work FUZZ_SECONDS
printf '%s\n' "${fuzz_targets[@]}" | xargs -P "$jobs" -I{} bash -c '
  if fuzz_run {} "$work/{}" -max_total_time="$FUZZ_SECONDS" >"$work/{}.log" 2>&1; then
    echo "fuzz_{}: $(grep -o "number_of_executed_units: [0-9]*" "$work/{}.log" | cut -d" " -f2) runs, no finding"
  else
    echo "fuzz_{}: FAILED"; tail -n 60 "$work/{}.log"; exit 1
  fi'
