#!/usr/bin/env bash
# Installing and packaging: `cmake --install` into a temporary prefix puts
# every file where it belongs; the Debian package lists the same files,
# declares its runtime libraries, and installs and removes cleanly with
# dpkg (into a private root, so the machine's own is untouched) and gives
# lintian nothing to warn about; both manual pages pass groff's checks.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
export QORV_JOURNAL=off
build=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/qorv-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
files="bin/qorv bin/qorv3 share/man/man1/qorv.1.gz share/man/man1/qorv3.1.gz share/doc/qorv/README.md
  share/doc/qorv/copyright share/doc/qorv/changelog.gz"

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in $files; do [ -f "$tmp/prefix/$f" ] || fail "not installed: $f"; done
"$tmp/prefix/bin/qorv" --version | grep -q '^qorv 4.0$' || fail "the installed qorv does not run"
gzip -dc "$tmp/prefix/share/man/man1/qorv.1.gz" | grep -q '^\.TH QORV 1' || fail "qorv.1.gz"

for page in qorv.1 qorv3.1; do
  out=$(groff -ww -z -man "$(dirname "$0")/../../man/$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff warns about $page: $out"
done

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null; then
  echo "dpkg-deb or dpkg-dev is not installed: the package is not checked"
  exit 77
fi
made=$(cd "$build" && cpack -G DEB -B "$tmp/deb" 2>&1) || fail "cpack: $made"
deb=$(ls "$tmp"/deb/qorv_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in $files; do grep -q "\./usr/$f\$" <<<"$contents" || fail "not in the package: $f"; done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libncursesw6' <<<"$depends" || fail "no ncursesw in Depends: $depends"

root=$tmp/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
dpkg_here() { dpkg --root="$root" --force-not-root --force-depends --log=/dev/null "$@" >/dev/null 2>&1; }
dpkg_here -i "$deb" || fail "dpkg -i"
for f in $files; do [ -f "$root/usr/$f" ] || fail "dpkg did not install $f"; done
dpkg_here -r qorv || fail "dpkg -r"
left=$(find "$root/usr" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "dpkg -r left files: $left"
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed: the package was checked but not linted"
  exit 77
fi
lint=$(lintian --allow-root --fail-on error,warning "$deb" 2>&1) || fail "lintian: $lint"
echo "package: ok ($(basename "$deb"); Depends: $depends; lintian: no errors or warnings)"
