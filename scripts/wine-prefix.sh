#!/usr/bin/env bash
# Makes the Wine prefix of the Wine tests (once; it lives in the build tree).
# Usage: scripts/wine-prefix.sh <prefix folder>
set -eu
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "Making the Wine prefix $prefix"
mkdir -p "$prefix"
wineboot -i >/dev/null 2>&1 || { echo "wine-prefix: wineboot failed" >&2; exit 1; }
# The server writes the registry when it ends.
wineserver -w
test -f "$prefix/system.reg"
