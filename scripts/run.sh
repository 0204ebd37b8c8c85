#!/usr/bin/env bash
# Builds what it runs, starts the mouse emulator, the monitor (kxmon, hidden, with its tray
# icon) and the configuration program against them. The monitor then closes and starts the
# configuration program as the mouse goes and comes. When the monitor ends (its menu's Exit,
# or Ctrl-C), every process of this run ends with it, and the run's folder is removed.
# With no display the suite runs offscreen: the run writes a picture of the configuration
# window, says where, and ends.
# KX_RUN_VERBOSE=1: the emulator says each command the mouse takes (a line each, many per Apply).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Configured once; the build step itself configures again when a CMakeLists.txt changed.
[ -f build/default/CMakeCache.txt ] || cmake --preset default >/dev/null

# Only the programs this run uses (each brings the files it loads from its folder), not every
# test and benchmark.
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

# The run's own folder, new and private (mktemp -d makes it 0700 and never takes one that exists):
# the emulator's socket and the filter stand-in's log. The programs find each other (and the
# filter stand-in) through XDG_RUNTIME_DIR: the session's folder when there is one, so that they
# are the user's one monitor and one configuration window; otherwise the run's folder.
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then
  run_dir=$(mktemp -d "$XDG_RUNTIME_DIR/kx-run.XXXXXX")
else
  run_dir=$(mktemp -d "${TMPDIR:-/tmp}/kx-run.XXXXXX")
  export XDG_RUNTIME_DIR=$run_dir
fi
# A socket of this run's own: it also tells this run's processes from any others.
export KX_MOUSE_EMULATOR=$run_dir/kxmouse-emu.sock

# What this run started: the programs (ended first) and the emulators.
programs=()
emulators=()

# Whether a process still runs (a zombie waiting for this shell to reap it does not).
alive() {
  local stat
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Sends SIGTERM to the processes named and waits up to 3 s for them to end.
end_processes() {
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  local pid left
  for _ in $(seq 60); do
    left=
    for pid; do alive "$pid" && left=1; done
    [ -n "$left" ] || return 0
    sleep 0.05
  done
}

# The programs start each other in sessions of their own (the monitor the configuration
# program as the mouse comes, the configuration program a monitor when it finds none): they are
# found by this run's socket in their environment (one read of the environments, not a process
# per process).
programs_they_started() {
  local environ pid
  for environ in $(grep -lsxzF "KX_MOUSE_EMULATOR=$KX_MOUSE_EMULATOR" /proc/[0-9]*/environ); do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    if [ /proc/"$pid"/exe -ef "$bin/kxcfg" ] || [ /proc/"$pid"/exe -ef "$bin/kxmon" ]; then
      echo "$pid"
    fi
  done
}

# Ends the programs first, so that none of them sees the mouse go, then the emulators.
end_run() {
  local strays
  mapfile -t strays < <(programs_they_started)
  end_processes "${programs[@]}" "${strays[@]}"
  # One of them may have started another as it went (a configuration program that found the
  # monitor gone): once more for those.
  for _ in 1 2; do
    mapfile -t strays < <(programs_they_started)
    [ ${#strays[@]} -gt 0 ] || break
    end_processes "${strays[@]}"
  done
  end_processes "${emulators[@]}"
  rm -rf "$run_dir"
}
trap end_run EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

quiet=(--quiet)
[ "${KX_RUN_VERBOSE:-}" != 1 ] || quiet=()
"$bin/kxmouse-emu" serve --socket "$KX_MOUSE_EMULATOR" "${quiet[@]}" &
emulators+=($!)
# The filter driver's stand-in serves the default control device; its log shows each request.
"$bin/kxfilter-emu" serve --device usbrvtk00001 --log "$run_dir/kxfilter-emu.log" &
emulators+=($!)
for _ in $(seq 50); do [ -S "$KX_MOUSE_EMULATOR" ] && break; sleep 0.1; done
# The monitor first, so that the configuration program finds it running.
"$bin/kxmon" &
monitor=$!
programs+=($!)
# (It may take a while on a loaded machine; a monitor that ends at once found another running.)
for _ in $(seq 150); do
  [ -S "$XDG_RUNTIME_DIR/kxsuite/TKorbanixMonMain.sock" ] && break
  alive "$monitor" || break
  sleep 0.1
done
"$bin/kxcfg" "$@" &
config=$!
programs+=($!)
echo "The run's files (the emulator's socket, kxfilter-emu.log): $run_dir, removed when the run ends"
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
if alive "$monitor"; then
  wait "$monitor" || status=$?
else
  echo "A monitor was already running for this user; the run ends with the configuration program." >&2
  wait "$config" || status=$?
fi
exit $status
