#!/usr/bin/env bash
# Builds the suite, starts the mouse emulator and runs the configuration program against it
# (which starts the monitor, once that is built). When the configuration program ends, every
# process of this run ends with it: the emulator and the monitor it started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
# Only what this script runs, not every test and benchmark.
cmake --build --preset default -j "$(nproc)" --target kxmouse-emu kxfilter-emu kxcfg
bin=$(pwd)/build/default/bin
if [ ! -x "$bin/kxcfg" ]; then
  echo "The configuration program is not built yet." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: the configuration program needs a desktop session (DISPLAY or WAYLAND_DISPLAY)." >&2
  echo "To run it without one, set QT_QPA_PLATFORM=offscreen." >&2
  exit 1
fi

runtime=${XDG_RUNTIME_DIR:-/tmp/kx-run-$(id -u)}
mkdir -p -m 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# A socket of this run's own: it also tells this run's processes from any others.
export KX_MOUSE_EMULATOR=$(mktemp -u "$runtime/kxmouse-emu.XXXXXX.sock")

# Ends the processes of the suite that this run started: those that run a program of this build
# and carry this run's emulator socket in their environment.
end_run() {
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    case "$exe" in "$bin"/*) ;; *) continue ;; esac
    if tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "KX_MOUSE_EMULATOR=$KX_MOUSE_EMULATOR"; then
      kill "${proc#/proc/}" 2>/dev/null || true
    fi
  done
  rm -f "$KX_MOUSE_EMULATOR"
}
trap end_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

"$bin/kxmouse-emu" serve --socket "$KX_MOUSE_EMULATOR" &
# The filter driver's stand-in serves the default control device; its log shows each request.
"$bin/kxfilter-emu" serve --device usbrvtk00001 --log "$runtime/kxfilter-emu.log" &
for _ in $(seq 50); do [ -S "$KX_MOUSE_EMULATOR" ] && break; sleep 0.1; done
status=0
"$bin/kxcfg" "$@" || status=$?
exit $status
