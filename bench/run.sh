#!/usr/bin/env bash
# The benchmark: korvan5 on generated deliveries of 10,000, 100,000 and 1,000,000 cases of the
# standard mix, beside two floors measured on the same file in the same run (wc -l, and kv5-split,
# which only reads the file and splits it as the loader does); also in correction mode and for
# the 50-field layout. Prints a table and writes it to BUILD_ROOT/bench/results.txt.
#
# Usage: bench/run.sh [BUILD_ROOT]      (make bench)
# Environment: SIZES="10000 100000 1000000"  REPEAT=3 (runs per small file; the best counts)
#              KEEP=1 keeps the generated files in BUILD_ROOT/bench.
set -eu
root=$(cd "${1:-build}" && pwd)
dist="$root/dist"
tools="$root/release/bench"
work="$root/bench"
sizes=${SIZES:-"10000 100000 1000000"}
repeat=${REPEAT:-3}
seed=1
measure="$tools/kv5-measure"
for p in "$dist/korvan5" "$dist/kv5-gen" "$tools/kv5-split" "$measure"; do
  [ -x "$p" ] || { echo "bench: $p is missing; run make first" >&2; exit 1; }
done
mkdir -p "$work"
results="$work/results.txt"
rows="$work/rows.tmp"
: > "$rows"

# best_of N CMD...: runs CMD N times under kv5-measure; prints the run with the least wall time
# as "wall user sys maxrss_kb status".
best_of() {
  local n=$1; shift
  local best="" line
  for _ in $(seq "$n"); do
    line=$("$measure" -- "$@")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN{split(a,x," ");split(b,y," ");exit !(x[1]<y[1])}'; then
      best=$line
    fi
  done
  echo "$best"
}

# row LABEL CASES BYTES LOGBYTES "measurement" WC_WALL SPLIT_WALL WC_CPU SPLIT_CPU
row() {
  echo "$*" >> "$rows"
}

start=$(date +%s)
echo "korvan5 benchmark: $(nproc) cores, $(uname -m), load $(cut -d' ' -f1-3 /proc/loadavg)"
for layout in 90 50; do
  for n in $sizes; do
    # The 50-field layout is measured on the largest file only.
    if [ "$layout" = 50 ] && [ "$n" != "${sizes##* }" ]; then continue; fi
    file="$work/gen_${n}_${layout}.dat"
    base="${file%.dat}"
    gen=$("$measure" -- "$dist/kv5-gen" --cases "$n" --seed "$seed" --layout "$layout" --out "$file" --quiet)
    bytes=$(stat -c %s "$file")
    reps=$repeat; [ "$n" -ge 1000000 ] && reps=1
    wc=$(best_of "$reps" wc -l "$file")
    split=$(best_of "$reps" "$tools/kv5-split" "$file")
    for mode in check corr; do
      rm -f "$base.log" "$base.stat" "${base}_corr.dat"
      if [ "$mode" = corr ]; then
        k=$(best_of "$reps" "$dist/korvan5" -kvpath="$dist/" -corr -log -stat "$file")
      else
        k=$(best_of "$reps" "$dist/korvan5" -kvpath="$dist/" -log -stat "$file")
      fi
      status=$(echo "$k" | cut -d' ' -f5)
      [ "$status" = 0 ] || { echo "bench: korvan5 failed (status $status) on $file" >&2; exit 1; }
      logbytes=$(stat -c %s "$base.log")
      row "$layout" "$n" "$bytes" "$logbytes" "$mode" "$k" "$wc" "$split" "$gen"
      rm -f "$base.log" "$base.stat" "${base}_corr.dat"
    done
    [ "${KEEP:-0}" = 1 ] || rm -f "$file"
  done
done

{
  echo "korvan5 benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "standard mix of kv5-gen (seed $seed); times are the best of $repeat runs (one run for 1,000,000 cases)"
  echo
  awk '
  function mb(b) { return b / 1048576 }
  BEGIN {
    printf "%-6s %9s %7s %-5s %8s %8s %10s %10s %7s %8s %8s %8s %7s %7s %8s %8s %6s\n",
      "layout", "cases", "MB", "mode", "wall s", "cpu s", "cases/s", "cases/s", "MB/s", "RSS MB", "RSS max", "wc -l s", "split s", "x wc", "x split", "x split", "gen s"
    printf "%-6s %9s %7s %-5s %8s %8s %10s %10s %7s %8s %8s %8s %7s %7s %8s %8s %6s\n",
      "", "", "", "", "", "", "wall", "cpu", "", "", "target", "", "", "wall", "wall", "cpu", ""
  }
  {
    layout=$1; n=$2; bytes=$3; logb=$4; mode=$5
    kw=$6; ku=$7; ks=$8; krss=$9
    ww=$11; sw=$16; su=$17; ss=$18
    cpu = ku + ks; scpu = su + ss
    target = 1.25 * (mb(bytes) + mb(logb)) + 64
    printf "%-6s %9d %7.0f %-5s %8.2f %8.2f %10.0f %10.0f %7.0f %8.0f %8.0f %8.3f %7.3f %7.1f %8.1f %8.1f %6.2f\n",
      layout, n, mb(bytes), mode, kw, cpu, n / kw, n / (cpu > 0 ? cpu : 0.001), mb(bytes) / kw, krss / 1024, target, ww, sw,
      kw / (ww > 0 ? ww : 0.001), kw / (sw > 0 ? sw : 0.001), cpu / (scpu > 0 ? scpu : 0.001), $21
  }' "$rows"
  echo
  echo "cpu s: user + system time of korvan5 (the machine may be shared: wall time counts waiting)."
  echo "MB/s: file megabytes per wall second. RSS max target: 1.25 x (file + log) + 64 MB."
  echo "x wc, x split: korvan5 time over the floor measured on the same file (wall time; last column CPU time)."
  echo "gen s: wall time of kv5-gen writing the file."
  echo "Targets at 1,000,000 cases: >= 250,000 cases/s, within 5 x the split floor."
} > "$results"
rm -f "$rows"
cat "$results"
echo
echo "Written to $results ($(( $(date +%s) - start )) s)"
