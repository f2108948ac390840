#!/usr/bin/env bash
# Makes what a release ships, in out/, and checks it:
#  - the Debian package, by CPack from the Release build in build/, with
#    lintian finding no error and no warning in it and groff none in its
#    manual page;
#  - the zip of the Windows program, by CPack from the cross build in
#    build-win/, with the PE check (stripped, as it ships) on the Tessaril.exe
#    inside it.
# Installs what it needs with apt-get first. Exits non-zero if a check fails.
#
# Usage: scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
out=$repo/out

scripts/install-deps.sh all

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# cpack builds the whole project first, then stages the install and packs
# it; `made` is the package's path.
package() {  # build-dir, generator, cmake options...
  local build=$1 generator=$2
  shift 2
  cmake -S . -B "$build" -G Ninja -DTESSARIL_WERROR=ON "$@" >/dev/null
  cmake --build "$build"
  (cd "$build" && cpack -G "$generator") | tee "$scratch/cpack.log"
  made=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$scratch/cpack.log")
  [[ -f $made ]] || { echo "cpack -G $generator made no package" >&2; exit 1; }
}

mkdir -p "$out"
rm -f "$out"/tessaril_*.deb "$out"/Tessaril-*-win32.zip

package build DEB -DCMAKE_BUILD_TYPE=Release
deb=$made
# A build folder configured before the multiarch library folder was the
# default keeps plain lib/ in its cache.
module=./usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tessaril/tessaril-atspi.so
dpkg-deb -c "$deb" >"$scratch/contents"
if ! grep -q " $module\$" "$scratch/contents"; then
  echo "$deb lacks $module: configure build/ afresh (remove build/CMakeCache.txt)" >&2
  exit 1
fi
lintian --fail-on error,warning "$deb"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/tessaril.1.gz | gzip -d >"$scratch/tessaril.1"
groff -man -ww -z "$scratch/tessaril.1" 2>"$scratch/groff.log"
if [[ -s $scratch/groff.log ]]; then
  echo "the manual page has warnings:" >&2
  cat "$scratch/groff.log" >&2
  exit 1
fi

package build-win ZIP -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-i686-w64-mingw32.cmake"
zip=$made
unzip -q "$zip" -d "$scratch/zip"
top=$scratch/zip/$(basename "$zip" .zip)
for file in Tessaril.exe LICENSE.txt README.txt; do
  [[ -f $top/$file ]] || { echo "$zip lacks $file" >&2; exit 1; }
done
/usr/bin/python3 -B tests/pe/check_pe.py --stripped "$top/Tessaril.exe"

cp "$deb" "$zip" "$out/"
echo "made $out/$(basename "$deb") and $out/$(basename "$zip")"
