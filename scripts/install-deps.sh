#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Usage: scripts/install-deps.sh [group...]
#   groups: build (default), test, fuzz, desktop, install (man pages, icons, the install tree
#   test), deb (Debian packages), package-check (a minimal Debian root for the packages),
#   windows (mingw-w64 cross-build and Wine), web (emscripten, Node, Chromium)
set -eu
groups=${*:-build}
pkgs=""
for g in $groups; do
  case "$g" in
    build)   pkgs="$pkgs g++ cmake ninja-build make" ;;
    test)    pkgs="$pkgs g++ cmake ninja-build make libgtest-dev libgmock-dev" ;;
    fuzz)    pkgs="$pkgs clang libclang-rt-14-dev" ;;
    # python3 writes the desktop program's field descriptions and test variables at build time.
    desktop) pkgs="$pkgs qt6-base-dev poppler-utils fonts-liberation python3" ;;
    install) pkgs="$pkgs scdoc librsvg2-bin pkg-config man-db file appstream desktop-file-utils" ;;
    deb)     pkgs="$pkgs debhelper dpkg-dev fakeroot lintian" ;;
    package-check) pkgs="$pkgs debootstrap" ;;
    # Cross-build with mingw-w64 (posix threads) and the tests under Wine: the 32-bit kv5.dll
    # needs wine32 from the i386 architecture, korvan5.exe wine64.
    windows) pkgs="$pkgs mingw-w64 g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine32:i386 wine64 zip" ;;
    # The browser front end: emscripten (its JavaScript optimiser needs acorn), Node and npm for
    # the tests and their pinned npm packages, Chromium for the page tests.
    web)     pkgs="$pkgs emscripten node-acorn binaryen nodejs npm chromium fonts-liberation" ;;
    *) echo "install-deps: unknown group '$g'" >&2; exit 2 ;;
  esac
done
missing=""
for p in $pkgs; do
  # npm ships inside some Node.js builds: a working npm command is enough.
  [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
case "$missing" in
  *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      echo "install-deps: adding the i386 architecture (for wine32)"
      $SUDO dpkg --add-architecture i386
    fi ;;
esac
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
