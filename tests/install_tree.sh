#!/usr/bin/env bash
# The install tree of a build: installs it with the prefix /usr into a temporary folder, as
# `make install DESTDIR=...` does, and checks it: every file where it belongs, the library's
# SONAME and development link, a host built with pkg-config against the installed copy, the
# installed programs working from their places, the man pages rendering without warnings, the
# desktop entry and the metainfo valid.
# Usage: tests/install_tree.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
failures=0
fail() { echo "install_tree: $*" >&2; failures=$((failures + 1)); }

DESTDIR=$root cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 || {
  cat "$tmp/install.log" >&2
  echo "install_tree: cmake --install failed" >&2
  exit 1
}
multiarch=$(${CC:-cc} -print-multiarch)
libdir=usr/lib/$multiarch
progdir=usr/lib/korvan5
release=usr/share/korvan5/release

# Every file in its place: regular files, and links that resolve inside the tree.
regular() { local f; for f in "$@"; do [ -f "$root/$f" ] && [ ! -L "$root/$f" ] || fail "missing file /$f"; done; }
executable() { local f; for f in "$@"; do [ -x "$root/$f" ] && [ ! -L "$root/$f" ] || fail "missing program /$f"; done; }
link_to() {  # link_to LINK TARGET: LINK is a relative link that resolves to TARGET
  local link=$1 target=$2 to
  if [ ! -L "$root/$link" ]; then fail "/$link is not a link"; return; fi
  to=$(readlink "$root/$link")
  case "$to" in /*) fail "/$link points to the absolute path $to"; return ;; esac
  [ "$(realpath -e "$root/$link" 2>/dev/null)" = "$(realpath "$root/$target")" ] || fail "/$link does not reach /$target"
}

executable usr/bin/korvan5 usr/bin/kv5-param usr/bin/kv5-gen $progdir/kv5
link_to usr/bin/kv5 $progdir/kv5
regular $libdir/libkv5.so.5 usr/include/kv5.h $libdir/pkgconfig/kv5.pc
link_to $libdir/libkv5.so $libdir/libkv5.so.5
soname=$(readelf -d "$root/$libdir/libkv5.so.5" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libkv5.so.5 ] || fail "SONAME of libkv5.so.5 is '$soname'"

params="message_d.txt message_f.txt"
for t in "$source"/params/tables/*.tsv; do params="$params $(basename "$t" .tsv).ix5"; done
for f in $params; do
  regular $release/$f
  link_to $progdir/$f $release/$f
done
link_to $progdir/libkv5.so $libdir/libkv5.so.5
link_to $progdir/korvan5 usr/bin/korvan5
regular $progdir/kv5.ini $progdir/site.ix5 $progdir/kv5_indic.txt $progdir/kv5_dom.txt $progdir/style.css \
  $progdir/err.bmp $progdir/help/helpd/Index.htm $progdir/help/helpf/Index.htm \
  $progdir/help/helpd/plausi/plausi40.pdf $progdir/help/helpf/plausi/plausi40.pdf
# The program folder holds what the build's program folder holds for the desktop program.
for f in "$source"/desktop/data/*; do
  case "$(basename "$f")" in site.txt | *.py | README* | help) continue ;; esac
  regular "$progdir/$(basename "$f")"
done

# Man pages: present, and rendered without a warning.
for page in man1/korvan5.1 man1/kv5.1 man1/kv5-param.1 man1/kv5-gen.1 man3/kv5.3; do
  regular usr/share/man/$page
  [ -f "$root/usr/share/man/$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/$page" 2>&1 >/dev/null) ||
    fail "man -l $page failed"
  [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
done

# Desktop integration.
app=ch.korvan5.kv5
regular usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$app.svg
for size in 16 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/$app.png
  regular $png
  [ -f "$root/$png" ] && { file "$root/$png" | grep -q "PNG image data, $size x $size" || fail "$png is not a $size x $size PNG"; }
done
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop entry not valid"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
  { cat "$tmp/appstream.log" >&2; fail "metainfo not valid"; }

# The installed programs from their places: kv5-gen with its default release (the installed
# sample release), korvan5 on that release, and the desktop program from its program folder.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
mkdir -p "$HOME"
"$root/usr/bin/kv5-gen" --cases 300 --seed 5 --quiet --out "$tmp/delivery.dat" || fail "installed kv5-gen failed"
"$root/usr/bin/korvan5" -kvpath="$root/$release/" -stat "$tmp/delivery.dat" >"$tmp/korvan5.out" 2>&1 ||
  { cat "$tmp/korvan5.out" >&2; fail "installed korvan5 failed"; }
[ -s "$tmp/delivery.stat" ] || fail "installed korvan5 wrote no message list"
"$root/usr/bin/kv5" -outfile="$tmp/shares.txt" -quit "$tmp/delivery.dat" >"$tmp/kv5.out" 2>&1 ||
  { cat "$tmp/kv5.out" >&2; fail "installed kv5 failed"; }
grep -q '^EQ=' "$tmp/shares.txt" 2>/dev/null || fail "installed kv5 wrote no shares"

# A host built with pkg-config against the installed library (with the sanitizers when the
# library was built with them).
export PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/$libdir/pkgconfig
export PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1
flags=$(pkg-config --cflags --libs kv5) || fail "pkg-config knows no kv5"
sanitize=
readelf -d "$root/$libdir/libkv5.so.5" | grep -q 'libasan' && sanitize=-fsanitize=address,undefined
# shellcheck disable=SC2086  # the flags are words
if ${CC:-cc} -std=c99 -Wall -Wextra -Werror $sanitize "$source/library/example/host.c" $flags -o "$tmp/host"; then
  LD_LIBRARY_PATH=$root/$libdir "$tmp/host" "$root/$release/" "$tmp/delivery.dat" >"$tmp/host.out" 2>&1 ||
    { cat "$tmp/host.out" >&2; fail "the host failed on the installed library"; }
  grep -q '^cases: [1-9]' "$tmp/host.out" || fail "the host counted: $(head -1 "$tmp/host.out")"
  readelf -d "$tmp/host" | grep -q 'NEEDED.*\[libkv5.so.5\]' || fail "the host does not need libkv5.so.5"
else
  fail "host.c does not build with: $flags"
fi

[ "$failures" -eq 0 ] || { echo "install_tree: $failures failures" >&2; exit 1; }
echo "install_tree: the install tree is complete"
