#!/usr/bin/env bash
# Installs the Debian packages that kivconfig needs, when they are missing: `run` what building and
# running it takes, `test` (the default) that and what the tests take too. Does nothing when
# everything is there; says what it could not install and fails then.
set -u
set_name=${1:-test}

# Building: the compiler and the libraries, with what configuring the default preset needs (its
# tests and benchmarks are configured with it). Running: the faces it draws with, the characters
# they lack (CJK), and the title bars on a Wayland desktop that leaves them to its programs.
run_packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libxext-dev libfreetype-dev libfontconfig-dev libpng-dev libvncserver-dev libxkbcommon-dev
  libsystemd-dev libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei libdecor-0-plugin-1-cairo
)
test_packages=(
  novnc xvfb xdotool python3 python3-pil iproute2
  openbox wmctrl x11-utils x11-xkb-utils xclip tk zenity time weston
  desktop-file-utils appstream dpkg-dev groff-base lintian
  tigervnc-viewer tigervnc-tools chromium imagemagick
  clang libclang-rt-14-dev clang-format clang-tidy bubblewrap
  dbus-x11 xauth
  at-spi2-core python3-pyatspi orca speech-dispatcher espeak-ng dbus
)
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: cannot install ${missing[*]}: not root and no sudo; install them and try again" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || echo "setup: apt-get update failed; trying the package lists there are" >&2
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

still=()
for p in "${missing[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)
  [ "$status" = "install ok installed" ] || still+=("$p")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "setup: could not install: ${still[*]}" >&2
  exit 1
fi
