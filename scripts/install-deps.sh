#!/usr/bin/env bash
# Installs every Debian 12 package the suite needs to build, test and run.
# Idempotent: when everything is present it prints nothing and exits 0. Not as root, it runs
# apt-get through sudo; apt-get's own progress shows, as the first install downloads ~150 MB.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libudev-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-svg-dev
  fonts-noto-cjk fonts-dejavu-core
  libfontconfig-dev # kxcfg sets up fontconfig on a thread of its own while it starts
  xdg-utils
  libglib2.0-dev gsettings-desktop-schemas
  libxcb1-dev libxcb-xinput-dev # the X server's pointer control, and where a window really is
  xvfb openbox xdotool # private X servers for tests and for bench/startup-vs-bare.sh (with its
                       # map watch), a window manager over one, the real pointer
  clang-14 libclang-rt-14-dev # the fuzz preset: clang with libFuzzer and its sanitizer runtimes
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Cannot install them: this is not root and sudo is not installed." >&2
    echo "As root, run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Not root: running apt-get through sudo (it may ask for your password)."
  as_root=(sudo)
fi
# sudo clears the environment; env passes the one variable apt needs through it.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
if ! "${apt[@]}" update || ! "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
  echo "Installing failed${as_root:+ (through sudo)}; as root, run: apt-get install ${missing[*]}" >&2
  exit 1
fi
