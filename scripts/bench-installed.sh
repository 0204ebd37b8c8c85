#!/usr/bin/env bash
# Benchmarks the installed programs: builds the release preset (only the programs, what their
# install needs, the two benchmarks and the emulator), installs it as a user would without root
# (`cmake --install build/release --prefix <folder>`) into a staging folder, runs kxcfg's cold
# start to its first frame and kxmon at rest with the mouse present against the programs in that
# folder's bin/, prints the figures and removes the folder. Exits non-zero when a step or a
# benchmark fails. JOBS sets the build's parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

scripts/install-deps.sh
echo "== release: configure and build the programs, the benchmarks and the emulator"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target \
  kxcfg kxmon qvgmsrv uiHook kx_difxcmd kx_uilocal kx_images kx_preset kx_udev_rule \
  kxmouse-emu MainConfig_bench kxmon_bench

work=$(mktemp -d)
stage="$work/prefix"
trap 'rm -rf "$work"' EXIT
echo "== install into $stage"
if ! log=$(cmake --install build/release --prefix "$stage" 2>&1); then
  echo "$log" >&2
  exit 1
fi
for program in kxcfg kxmon; do
  if [ ! -x "$stage/bin/$program" ]; then
    echo "The install holds no $stage/bin/$program." >&2
    exit 1
  fi
done

# The programs as the desktop starts them: through the links in bin/ (they find their folder's
# files through /proc/self/exe); the emulator stays the build's, it is not installed.
export KX_BENCH_PROGRAM_DIR="$stage/bin"
export QT_QPA_PLATFORM=offscreen KX_HOOK_NO_EVDEV=1
# One benchmark program, its rows filtered by name; what the emulator logs is shown only when the
# run fails. A benchmark that could not run says so in its row and still exits 0; a renamed one
# would leave its row out: each row names the installed program it started.
run_bench() {
  local log="$work/$1.log"
  if ! build/release/bench/"$1" --benchmark_filter="$2" >"$log" 2>&1 ||
     grep -q 'ERROR OCCURRED' "$log" || [ "$(grep -c 'installed: ' "$log")" -ne 1 ]; then
    cat "$log" >&2
    echo "$1 did not measure the installed program (see above)." >&2
    exit 1
  fi
  grep -v '^kxmouse-emu: ' "$log"
}
echo "== kxcfg cold start to its first painted frame (installed)"
run_bench MainConfig_bench '^BM_ColdStartToFirstFrame'
echo "== kxmon idle with the mouse present (installed)"
run_bench kxmon_bench '^BM_KxmonIdleWithTheMouse'
