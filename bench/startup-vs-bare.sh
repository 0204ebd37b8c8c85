#!/usr/bin/env bash
# kxcfg's cold start against a bare Qt window of the same size, and against the same window
# with one line of text, side by side on an Xvfb of their own: builds the release preset's kxcfg
# (with its run-time files), the bare window, the mouse emulator and the runner
# (startup_vs_bare.cpp), starts Xvfb on a free display, runs them in turns after a warm-up and
# prints the medians, kxcfg's ratio to each floor and the memory each holds
# 3 s after its map, with the machine's load before and after.
#
#     bench/startup-vs-bare.sh [runner options: --runs 15 --warmup 2 --memory-runs 3 --settle-ms 3000
#                               --smaps-dir DIR]
#
# KX_BENCH_PROGRAM_DIR names another program folder whose kxcfg to start (another build's, an
# installed tree's bin/); the bare window, the emulator and the runner stay this build's.
# KX_BENCH_DISPLAY=N runs it on display :N rather than a free one. JOBS sets the build's parallel jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

scripts/install-deps.sh
echo "== release: configure and build kxcfg, the bare window, the emulator and the runner"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target \
  kxcfg kx_uilocal kx_images kx_preset kxmouse-emu kx_bare_window startup_vs_bare >/dev/null

programs=${KX_BENCH_PROGRAM_DIR:-build/release/bin}
if [ ! -x "$programs/kxcfg" ]; then
  echo "No program $programs/kxcfg." >&2
  exit 1
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb serves the display KX_BENCH_DISPLAY names (a number), else picks a free one; either way
# it writes the number when it is ready to serve.
mkfifo "$work/display"
Xvfb ${KX_BENCH_DISPLAY:+":$KX_BENCH_DISPLAY"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 10 display <"$work/display" || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start." >&2; exit 1; }

echo "== kxcfg ($programs/kxcfg) against a bare Qt window, on display :$display"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=":$display" build/release/bench/startup_vs_bare build/release/bench/kx_bare_window "$programs/kxcfg" "$@" \
  2>&1 | grep -v "^kxmouse-emu: "
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
