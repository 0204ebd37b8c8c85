#!/usr/bin/env bash
# Builds the suite, starts the mouse emulator and runs the configuration program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
bin=build/default/bin
if [ ! -x "$bin/kxcfg" ]; then
  echo "The configuration program is not built yet." >&2
  exit 1
fi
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
"$bin/kxcfg" "$@"
