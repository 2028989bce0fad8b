#!/usr/bin/env bash
# The first thing to run: generates a sample delivery, checks it with korvan5 on the sample
# release of the program folder, and shows what the check found.
# Usage: scripts/demo.sh [BUILD_ROOT]      (make demo)
set -eu
root=${1:-build}
dist="$root/dist"
demo="$root/demo"
cases=5000
seed=2016
for p in "$dist/korvan5" "$dist/kv5-gen" "$dist/message_d.txt"; do
  [ -e "$p" ] || { echo "demo: $p is missing; run make first" >&2; exit 1; }
done
mkdir -p "$demo"
data="$demo/demo.dat"
log="$demo/demo.log"
list="$demo/demo.stat"
rm -f "$log" "$list"

# Texts are Windows-1252; the terminal gets UTF-8.
to_utf8() { iconv -f WINDOWS-1252 -t UTF-8 2>/dev/null || cat; }

"$dist/kv5-gen" --cases "$cases" --seed "$seed" --out "$data" --quiet
lines=$(wc -l < "$data")
size=$(du -k "$data" | cut -f1)
echo "Sample delivery:  $data ($cases hospital cases, $lines lines, $size KB, seed $seed)"
echo "Check:            $dist/korvan5 -kvpath=$dist/ -log -stat $data"
echo

out="$demo/korvan5.out"
if ! "$dist/korvan5" -kvpath="$dist/" -log -stat "$data" > "$out"; then
  grep -v '^RecordMK\.onProcessData$' "$out" | to_utf8
  echo "demo: korvan5 failed" >&2
  exit 1
fi

echo "Summary"
grep -E 'took|Total time|Count:' "$out" | sed -e 's/^INFO\t/  /' -e 's/^DataFilename = [^ ]*INFO\t/  /'
echo
echo "The ten most frequent errors, warnings and hints"
# Message list: type TAB count TAB family TAB name TAB text, most frequent first.
tail -n +2 "$list" | head -n 10 | to_utf8 |
  awk -F'\t' 'BEGIN { printf "  %7s  %-4s  %-7s  %s\n", "count", "type", "message", "text" }
              { printf "  %7d  %-4s  %-7s  %s\n", $2, $1, $4, $5 }'
echo
echo "Message log:      $log ($(wc -l < "$log") lines: line|message|type|...|text|)"
echo "Message list:     $list"
echo "Next: look at a case in $data by its line number in the log, or run"
echo "      $dist/korvan5 -kvpath=$dist/ -corr $data   for a corrected copy (${data%.dat}_corr.dat)."
echo "Desktop program:  $dist/kv5 $data   (without a display it draws offscreen: add -pdf=12345EWH -quit for a report)"
