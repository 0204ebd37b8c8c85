#!/usr/bin/env bash
# Builds what it runs, starts the mouse emulator, the monitor (kxmon, hidden, with its tray
# icon) and the configuration program against them. The monitor then closes and starts the
# configuration program as the mouse goes and comes. When the monitor ends (its menu's Exit,
# or Ctrl-C), every process of this run ends with it.
# With no display the suite runs offscreen: the run writes a picture of the configuration
# window, says where, and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null

# Only the programs this run uses, not every test and benchmark.
targets=(kxmouse-emu kxfilter-emu kxcfg kxmon uiHook)
offscreen=
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  offscreen=1
  targets+=(kxprobe)
fi
echo "Building ${targets[*]}"
cmake --build --preset default -j "$(nproc)" --target "${targets[@]}"
bin=$(pwd)/build/default/bin

if [ -n "$offscreen" ]; then
  echo "No display (DISPLAY or WAYLAND_DISPLAY): the suite runs offscreen."
  export QT_QPA_PLATFORM=offscreen
  # No pointer or keys of this machine to watch, and the probe lets the run take the picture.
  export KX_HOOK_NO_EVDEV=1 KX_TEST_PROBE=1
fi

runtime=${XDG_RUNTIME_DIR:-/tmp/kx-run-$(id -u)}
mkdir -p -m 0700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# A socket of this run's own: it also tells this run's processes from any others.
export KX_MOUSE_EMULATOR=$(mktemp -u "$runtime/kxmouse-emu.XXXXXX.sock")

# The processes of the suite that this run started: those that run a program of this build and
# carry this run's emulator socket in their environment. "emulators" lists kxmouse-emu and
# kxfilter-emu, "programs" the others.
run_processes() {
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    case "$exe" in "$bin"/*) ;; *) continue ;; esac
    case "$exe" in */kxmouse-emu | */kxfilter-emu) [ "$1" = emulators ] || continue ;;
                   *) [ "$1" = programs ] || continue ;; esac
    if tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxF "KX_MOUSE_EMULATOR=$KX_MOUSE_EMULATOR"; then
      echo "${proc#/proc/}"
    fi
  done
}

# Whether a process still runs (a zombie waiting for this shell to reap it does not).
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [ "$(cut -d' ' -f1 <<<"${stat##*) }")" != Z ]
}

# Ends the programs first, so that none of them sees the mouse go, then the emulators.
end_run() {
  mapfile -t pids < <(run_processes programs)
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 30); do
      left=0
      for pid in "${pids[@]}"; do alive "$pid" && left=1; done
      [ $left = 1 ] || break
      sleep 0.1
    done
  fi
  mapfile -t pids < <(run_processes emulators)
  [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
  rm -f "$KX_MOUSE_EMULATOR"
}
trap end_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

"$bin/kxmouse-emu" serve --socket "$KX_MOUSE_EMULATOR" &
# The filter driver's stand-in serves the default control device; its log shows each request.
"$bin/kxfilter-emu" serve --device usbrvtk00001 --log "$runtime/kxfilter-emu.log" &
for _ in $(seq 50); do [ -S "$KX_MOUSE_EMULATOR" ] && break; sleep 0.1; done
# The monitor first, so that the configuration program finds it running.
"$bin/kxmon" &
monitor=$!
for _ in $(seq 50); do [ -S "$runtime/kxsuite/TKorbanixMonMain.sock" ] && break; sleep 0.1; done
"$bin/kxcfg" "$@" &
config=$!
if [ -n "$offscreen" ]; then
  picture=$(pwd)/build/default/kxcfg.png
  "$bin/kxprobe" picture TKorbanixCfgMain KorbanixCfgMain "$picture" >/dev/null
  echo "A picture of the configuration window: $picture"
  exit 0
fi
cat <<EOF
The monitor (kxmon) runs hidden, with its tray icon while the mouse is present; its menu opens
the configuration window, the About box and Exit. Unplug and plug the emulated mouse with
  $bin/kxmouse-emu ctl --socket $KX_MOUSE_EMULATOR unplug
  $bin/kxmouse-emu ctl --socket $KX_MOUSE_EMULATOR plug
The run ends with the monitor (its menu's Exit) or with Ctrl-C.
EOF
status=0
if kill -0 "$monitor" 2>/dev/null; then
  wait "$monitor" || status=$?
else
  echo "A monitor was already running for this user; the run ends with the configuration program." >&2
  wait "$config" || status=$?
fi
exit $status
