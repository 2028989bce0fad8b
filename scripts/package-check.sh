#!/usr/bin/env bash
# The package test: the Debian packages of DEB_DIR installed into a minimal Debian 12 root
# (debootstrap, nothing else), tried there by a normal user, and removed again.
#   1. a fresh copy of a cached minbase root; a C compiler and pkg-config for the host build;
#      the packages' dependencies (apt-get satisfy with their Depends and Recommends), so that
#      what the dependencies' own scripts leave (systemd's machine-id, say) is there before;
#   2. apt-get install ./*.deb;
#   3. as a normal user: a delivery from the installed kv5-gen, korvan5 on it with the installed
#      sample release, the desktop program writing its PDF report offscreen (its settings land
#      in ~/.config/korvan5/), the example host built with pkg-config and run;
#   4. purge of the packages: the root must hold the same packages and the same files as
#      before step 2.
# Usage: scripts/package-check.sh DEB_DIR        (as root; KV5_PKGROOT chooses the root folder)
set -eu
debs=$(realpath "$1")
base=${KV5_PKGROOT:-/tmp/kv5-pkgcheck}/base
root=${KV5_PKGROOT:-/tmp/kv5-pkgcheck}/root
ls "$debs"/*.deb >/dev/null 2>&1 || { echo "package-check: no packages in $debs (make deb)" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "package-check: needs root (debootstrap, chroot)" >&2; exit 1; }

mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
if [ ! -x "$base/usr/bin/apt-get" ]; then
  echo "package-check: debootstrap of a minimal Debian 12 root in $base"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >/tmp/kv5-pkgcheck-debootstrap.log 2>&1 ||
    { tail -n 20 /tmp/kv5-pkgcheck-debootstrap.log >&2; exit 1; }
fi

unmount() { for m in dev/pts dev sys proc; do umount "$root/$m" 2>/dev/null || true; done; }
trap unmount EXIT
unmount
rm -rf "$root"
cp -a "$base" "$root"
for m in proc sys dev dev/pts; do mount --bind "/$m" "$root/$m"; done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mkdir -p "$root/tmp/debs"
cp "$debs"/*.deb "$root/tmp/debs/"
log=/tmp/kv5-pkgcheck.log
: >"$log"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
step() { echo "package-check: $*"; echo "=== $*" >>"$log"; }
failed() { echo "package-check: FAILED: $* (log $log)" >&2; tail -n 30 "$log" >&2; exit 1; }

step "tools for the host build (gcc, pkg-config) and a normal user"
in_root apt-get update -qq >>"$log" 2>&1 || failed "apt-get update"
in_root apt-get install -y -qq --no-install-recommends gcc libc6-dev pkg-config >>"$log" 2>&1 ||
  failed "installing gcc and pkg-config"
in_root useradd -m -s /bin/bash checker >>"$log" 2>&1 || failed "useradd"

step "the packages' dependencies"
ours=$(for deb in "$debs"/*.deb; do dpkg-deb -f "$deb" Package; done | tr '\n' ' ')
needs=$(for deb in "$debs"/*.deb; do
  for field in Depends Recommends; do dpkg-deb -f "$deb" $field | sed 's/, */\n/g'; done
done | grep -v -E "^($(echo $ours | tr ' ' '|'))( |$)" | grep -v '^$' | sort -u | paste -sd, -)
echo "  $needs" | sed "s/,/, /g" | fold -s -w 100 | tee -a "$log"
in_root apt-get satisfy -y -q "$needs" >>"$log" 2>&1 || failed "installing the dependencies"

# What the root holds before: packages, and files outside the places that change anyway.
snapshot() {
  in_root dpkg-query -W -f '${Package} ${Version}\n' | sort >"$1.packages"
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run -o -path ./tmp \
    -o -path ./home -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./root \) -prune \
    -o -print | grep -v -e '^./var/lib/dpkg/.*-old$' -e '^./var/lib/dpkg/triggers/' -e '^./etc/ld.so.cache$' |
    sort) >"$1.files"
}
work=$(mktemp -d)
snapshot "$work/before"

step "apt-get install ./*.deb"
in_root sh -c 'cd /tmp/debs && apt-get install -y -q ./*.deb' >>"$log" 2>&1 || failed "apt-get install ./*.deb"
# shellcheck disable=SC2086  # the package names are words
in_root dpkg-query -W -f '  ${Package} ${Version} ${Status}\n' $ours | tee -a "$log"

step "as a normal user: kv5-gen, korvan5, kv5 -pdf=12345EWH -quit, the example host"
cat >"$root/home/checker/try.sh" <<'EOF'
set -eux
cd "$HOME"
kv5-gen --cases 2000 --seed 21 --out delivery.dat
korvan5 -kvpath=/usr/share/korvan5/release/ -log -stat delivery.dat > korvan5.out
tail -n 12 korvan5.out
grep -q '^INFO.ErrorCount:' korvan5.out
test -s delivery.log && test -s delivery.stat
kv5 -pdf=12345EWH -quit delivery.dat
test -s delivery.pdf
head -c 5 delivery.pdf | grep -q '%PDF-'
test -s .config/korvan5/kv5.ini
example=/usr/share/doc/libkv5-dev/examples/host.c
if [ ! -f $example ]; then gunzip -c $example.gz > host.c; example=host.c; fi
cc -std=c99 -Wall -Werror "$example" $(pkg-config --cflags --libs kv5) -o host
./host /usr/share/korvan5/release/ delivery.dat
EOF
in_root chown -R checker:checker /home/checker
in_root runuser -u checker -- env HOME=/home/checker bash /home/checker/try.sh >>"$log" 2>&1 ||
  failed "the installed programs as a normal user"
grep -A3 '^cases:' "$log" | sed 's/^/  /' || true
in_root ls -l /home/checker /home/checker/.config/korvan5 | sed 's/^/  /'

step "apt-get purge of the packages"
# shellcheck disable=SC2086
in_root apt-get purge -y -q $ours >>"$log" 2>&1 || failed "apt-get purge"
snapshot "$work/after"
if ! diff -u "$work/before.packages" "$work/after.packages" >>"$log" ||
  ! diff -u "$work/before.files" "$work/after.files" >>"$log"; then
  diff -u "$work/before.packages" "$work/after.packages" >&2 || true
  diff -u "$work/before.files" "$work/after.files" >&2 || true
  failed "the removal left something behind"
fi
rm -rf "$work"
echo "package-check: passed (log $log)"
