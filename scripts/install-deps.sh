#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Kestrune.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev qt6-base-private-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev libxcb1-dev libxcb-shm0-dev libxcb-dpms0-dev libwayland-dev qt6-wayland
  libglib2.0-dev wayland-protocols plasma-wayland-protocols libfreetype-dev libfontconfig-dev libharfbuzz-dev libicu-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb-randr0-dev libxcb-xkb-dev
  xvfb xdotool x11-utils x11-xserver-utils imagemagick openbox xscreensaver xsecurelock
  mate-screensaver dbus-daemon libglib2.0-bin procps xserver-xephyr dpkg-dev debhelper lintian file clang-format
  fontconfig fonts-liberation2 fonts-dejavu-core fonts-wqy-microhei hicolor-icon-theme
  # Headless Wayland sessions for the tests (sway, weston, GNOME's mutter, KDE's
  # KWin), an idle starter and a locker to run beside the saver.
  sway swayidle swaylock grim wtype weston mutter kwin-wayland
  # The Windows build: MinGW-w64, GoogleTest's source, and Wine to run it.
  g++-mingw-w64-x86-64-posix mingw-w64-tools googletest wine wine64 fonts-wine
  # The lightest peer the live bench measures against (kaleidescope).
  xscreensaver-data-extra
  # The Windows downloads: the installer, the zip, and their signatures.
  nsis zip unzip osslsigncode openssl
  # The page: emscripten to build it, Chromium and a DevTools client to test it.
  emscripten chromium python3-websocket
)

# `install-deps.sh fuzz` adds clang and libFuzzer.
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libfuzzer-14-dev libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing the ${#missing[@]} Debian packages that building, running and testing Kestrune need:"
echo "  ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
