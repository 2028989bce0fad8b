#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Usage: scripts/install-deps.sh [group...]   groups: build (default), test, fuzz, desktop, web
set -eu
groups=${*:-build}
pkgs=""
for g in $groups; do
  case "$g" in
    build)   pkgs="$pkgs g++ cmake ninja-build make" ;;
    test)    pkgs="$pkgs g++ cmake ninja-build make libgtest-dev libgmock-dev" ;;
    fuzz)    pkgs="$pkgs clang libclang-rt-14-dev" ;;
    desktop) pkgs="$pkgs qt6-base-dev poppler-utils fonts-liberation" ;;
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
$SUDO apt-get update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
