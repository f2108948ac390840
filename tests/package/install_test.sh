#!/usr/bin/env bash
# Installs the Debian package on this machine, runs the installed program,
# and purges the package, leaving the machine as it was.
#
# The run is the screen-reader test on /usr/bin/tessaril, under Xvfb with
# accessibility on: it passes only if the installed program loads its
# accessibility module from where the package put it. After the purge dpkg
# must list the same packages as before (so the install pulled in nothing),
# and none of the package's files or of the folders it created may be left.
#
# It changes the system (as root, or through sudo), so scripts/test.sh runs
# it and ctest does not; runs on one machine take their turns.
#
# Usage: tests/package/install_test.sh path/to/tessaril_VERSION_ARCH.deb
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 path/to/tessaril_VERSION_ARCH.deb" >&2
  exit 2
fi
deb=$(realpath "$1")
repo=$(cd "$(dirname "$0")/../.." && pwd)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300)
package=$(dpkg-deb -f "$deb" Package)

exec 9>/tmp/tessaril-package-test.lock
flock 9

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; }
state() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${Status}\n' | sort; }

installed && fail "$package is installed here already; this test will not replace it"
scratch=$(mktemp -d)
cleanup() {
  if installed; then "${apt[@]}" purge "$package" >/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# What the package holds, and which of its folders exist before.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||' | grep -v '^$' | sort >"$scratch/contents"
touch "$scratch/existing"
while read -r path; do
  if [[ -d $path ]]; then
    echo "$path" >>"$scratch/existing"
  elif [[ -e $path ]]; then
    fail "$path is on this machine already; the package would overwrite it"
  fi
done <"$scratch/contents"
state >"$scratch/before"

"${apt[@]}" install --no-install-recommends "$deb" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "apt-get install $deb"; }
dpkg -L "$package" | grep -v '^/\.$' | sort >"$scratch/listed"
diff -u "$scratch/contents" "$scratch/listed" || fail "dpkg -L differs from the package's contents"

PYTHONPATH="$repo/tests" dbus-run-session -- /usr/bin/python3 -B \
  "$repo/tests/x11/test_accessibility.py" /usr/bin/tessaril ||
  fail "the installed program under the screen-reader test"

"${apt[@]}" purge "$package" >"$scratch/purge.log" ||
  { cat "$scratch/purge.log" >&2; fail "apt-get purge $package"; }
installed && fail "$package is still installed"
state | diff -u "$scratch/before" - || fail "the installed packages differ from before"
left=$(comm -23 "$scratch/contents" "$scratch/existing" |
  while read -r path; do if [[ -e $path ]]; then echo "$path"; fi; done)
[[ -z $left ]] || fail "left behind: $left"
echo "PASS: $package installed, ran with its module, and purged without a trace"
