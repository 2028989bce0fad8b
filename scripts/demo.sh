#!/usr/bin/env bash
# Checks a sample delivery with korvan5 on the sample release of the program folder.
set -eu
root=${1:-build}
dist="$root/dist"
demo="$root/demo"
mkdir -p "$demo"
cp tests/fixtures/sample.dat "$demo/sample.dat"
"$dist/korvan5" -kvpath="$dist/" -log -stat "$demo/sample.dat"
echo
echo "Log:           $demo/sample.log"
echo "Message list:  $demo/sample.stat"
