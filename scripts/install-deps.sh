#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Usage: scripts/install-deps.sh [linux|windows|all]   (default: all)
set -euo pipefail

what=${1:-all}
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

linux_packages=(
  # build
  cmake ninja-build g++ pkg-config ccache libgtest-dev libbenchmark-dev googletest
  libx11-dev libxrandr-dev libxext-dev libxrender-dev libx11-xcb-dev libxcb-shm0-dev
  libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev
  libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev libdbus-1-dev
  # the Wayland backend: libwayland-client and -cursor, wayland-scanner, the
  # protocol descriptions, xkbcommon
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  # run
  fontconfig fonts-dejavu-core
  # end-to-end tests and the run script on a machine without a display
  xvfb xcompmgr x11-xserver-utils x11-utils x11-apps xdotool openbox wmctrl imagemagick
  python3 procps devscripts valgrind
  # the Wayland end-to-end tests: two headless compositors (sway with its
  # background helper, weston), screenshots, keys; setpriv (util-linux) runs
  # the compositors as an unprivileged user
  sway swaybg weston grim wtype
  # the screen-reader tests: a private session bus, the accessibility bus, a client,
  # Orca itself (its speech is off in the tests: it logs what it would say)
  dbus dbus-daemon at-spi2-core python3-pyatspi orca util-linux
  # formatting the C++ sources (scripts/format.sh lists them with git), and
  # the README check's fresh clone
  clang-format git
  # the Debian package and its checks (scripts/package.sh): CPack's dependency
  # list from dpkg-shlibdeps, lintian, the manual page through groff
  dpkg-dev lintian groff-base
  # fuzzing: clang with libFuzzer and the sanitizers' runtimes, and the symboliser
  clang clang-14 libclang-rt-14-dev llvm-14
)
windows_packages=(
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-tools googletest python3-pefile
  libz-mingw-w64-dev
  # the zip, looked into by scripts/package.sh
  unzip
  wine wine32 xvfb xcompmgr x11-xserver-utils x11-utils xdotool openbox wmctrl imagemagick python3
)

packages=()
case "$what" in
  linux) packages=("${linux_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  all) packages=("${linux_packages[@]}" "${windows_packages[@]}") ;;
  *) echo "usage: $0 [linux|windows|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# fontconfig's cache can come out of an interrupted or concurrent install
# listing a font folder as empty; the tests' fonts must be found.
check_font_cache() {
  fc-match -f '%{family}' 'DejaVu Sans' 2>/dev/null | grep -q 'DejaVu Sans' ||
    "${as_root[@]}" fc-cache -f >/dev/null
}

if [ ${#missing[@]} -eq 0 ]; then
  check_font_cache
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$what" != linux ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  # wine32 is an i386 package.
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -q
# Recommended packages too: Wine needs some of them (its fonts among them).
"${as_root[@]}" apt-get install -y -q "${missing[@]}"
check_font_cache
