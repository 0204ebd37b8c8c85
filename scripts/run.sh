#!/usr/bin/env bash
# Builds what it runs, starts the mouse emulator and runs the configuration program (kxcfg)
# against it. Until kxcfg exists it shows the two windows that do (the message window and the
# help window) through kxdialogs-demo; with no display it writes their pictures and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null

# Only the programs this script runs, not every test and benchmark.
targets=$(cmake --build --preset default --target help 2>/dev/null || true)
if grep -q '^kxcfg: ' <<<"$targets"; then
  program=kxcfg
else
  program=kxdialogs-demo
fi
echo "Building kxmouse-emu, kxfilter-emu and $program"
cmake --build --preset default -j "$(nproc)" --target kxmouse-emu kxfilter-emu kx_uilocal "$program"
bin=build/default/bin

runtime=${XDG_RUNTIME_DIR:-/tmp/kx-run-$(id -u)}
mkdir -p -m 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
export KX_MOUSE_EMULATOR=$runtime/kxmouse-emu.sock
"$bin/kxmouse-emu" serve --socket "$KX_MOUSE_EMULATOR" &
emu=$!
# The filter driver's stand-in serves the default control device; its log shows each request.
"$bin/kxfilter-emu" serve --device usbrvtk00001 --log "$runtime/kxfilter-emu.log" &
filter=$!
trap 'kill $emu $filter 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -S "$KX_MOUSE_EMULATOR" ] && break; sleep 0.1; done

if [ "$program" = kxcfg ]; then
  "$bin/kxcfg" "$@"
  exit
fi

echo "The configuration window (kxcfg) is not built yet; these are the windows that exist."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export KX_SCREENSHOT_DIR=${KX_SCREENSHOT_DIR:-$PWD/build/default/screenshots}
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): writing their pictures instead:"
  QT_QPA_PLATFORM=offscreen "$bin/kxdialogs-demo"
else
  # A person is looking: no picture is written, whatever the environment says.
  KX_SCREENSHOT_DIR= "$bin/kxdialogs-demo"
fi
