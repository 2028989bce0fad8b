#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Usage: scripts/install-deps.sh [group...]   groups: build (default), test, fuzz, desktop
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
    *) echo "install-deps: unknown group '$g'" >&2; exit 2 ;;
  esac
done
missing=""
for p in $pkgs; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
