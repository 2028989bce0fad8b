#!/usr/bin/env bash
# Builds the Debian packages (debian/) with dpkg-buildpackage from a copy of the source tree and
# checks them with lintian. Writes to OUT_DIR: the binary packages (*.deb), contents.txt
# (every package's files and sizes), lintian.txt; the source package, the .changes and .buildinfo
# files and the debug-symbol packages stay in OUT_DIR/src/. Fails when lintian reports an error.
# Usage: scripts/build-deb.sh OUT_DIR [JOBS]
set -eu
out=$(realpath -m "$1")
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
proj=$(cd "$(dirname "$0")/.." && pwd)
version=$(dpkg-parsechangelog -l "$proj/debian/changelog" -S Version)
src=$out/src/korvan5-$version

# A fresh copy of the source tree, without build trees and version control.
rm -rf "$out/src" "$out"/*.deb
mkdir -p "$src"
(cd "$proj" && tar --exclude=./build --exclude=./.git --exclude='./obj-*' -cf - .) | tar -xf - -C "$src"

echo "Building the packages in $src (log $out/build.log)"
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
  dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  echo "build-deb: dpkg-buildpackage failed (log $out/build.log)" >&2
  exit 1
fi
# lintian over the .changes: the source package and every binary package.
lintian --display-info --pedantic "$out"/src/*.changes >"$out/lintian.txt" 2>"$out/lintian.err" || true
grep -v "running with root privileges" "$out/lintian.err" >&2 || true
rm -f "$out/lintian.err"
for deb in "$out"/src/*.deb; do
  case "$deb" in *-dbgsym_*) ;; *) mv "$deb" "$out/" ;; esac
done

# Contents and sizes.
{
  for deb in "$out"/*.deb; do
    echo "== $(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
    dpkg-deb -f "$deb" Depends | sed 's/^/   Depends: /'
    dpkg-deb -c "$deb" | awk '{ size = $3; $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); printf "   %10s  %s\n", size, $0 }'
  done
} >"$out/contents.txt"

echo "Packages in $out:"
for deb in "$out"/*.deb; do echo "  $(basename "$deb") ($(stat -c %s "$deb") bytes)"; done
if [ -s "$out/lintian.txt" ]; then
  echo "lintian ($out/lintian.txt):"
  sed 's/^/  /' "$out/lintian.txt"
else
  echo "lintian: no findings"
fi
if grep -q '^E: ' "$out/lintian.txt"; then
  echo "build-deb: lintian reports errors" >&2
  exit 1
fi
