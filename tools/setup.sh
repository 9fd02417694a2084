#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing kivconfig need, when they are
# missing. Does nothing when everything is there; says what it could not install and fails then.
set -u

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libxext-dev libfreetype-dev libfontconfig-dev libpng-dev libvncserver-dev libxkbcommon-dev
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei novnc
  libgtest-dev libbenchmark-dev xvfb xdotool python3 python3-pil iproute2
  openbox wmctrl x11-utils x11-xkb-utils xclip tk zenity time weston libdecor-0-plugin-1-cairo
  desktop-file-utils appstream dpkg-dev groff-base
  tigervnc-viewer tigervnc-tools chromium imagemagick
  clang libclang-rt-14-dev clang-format clang-tidy bubblewrap
  dbus-x11 xauth
  libsystemd-dev at-spi2-core python3-pyatspi orca speech-dispatcher espeak-ng dbus
)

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
