#!/usr/bin/env bash
# Completes the Windows program folder and packs it.
# Usage: scripts/windows-folder.sh <Linux program folder> <Windows program folder> <zip file>
# The cross-built trees have already written korvan5.exe, kv5.dll, kv5.h, kv5.def, the import
# libraries and readme.txt into the Windows folder; the parameter files of the sample release
# come byte for byte from the Linux program folder. The zip holds the folder as "korvan5/".
set -eu
dist=$1 win=$2 zipfile=$3
for f in message_d.txt message_f.txt chop.ix5 icd.ix5 lregio.ix5 natio.ix5 plz.ix5 regio.ix5 \
         wregio.ix5 bur.ix5 vsnr.ix5 domainkey.ix5 fields.ix5; do
  cp "$dist/$f" "$win/$f"
done
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$win" "$stage/korvan5"
rm -f "$zipfile"
(cd "$stage" && zip -qrX "$zipfile" korvan5)
echo "Windows program folder: $win ($(ls "$win" | wc -l) files), zip: $zipfile"
