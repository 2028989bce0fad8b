#!/usr/bin/env bash
# The benchmark: korvan5 on generated deliveries of 10,000, 100,000 and 1,000,000 cases of the
# standard mix, beside floors measured on the same file in the same run: wc -l; kv5-split, which
# only reads the file and splits it as the loader does; and the I/O floor, kv5-split followed by
# writing a file as large as the check's log. Also in correction mode, through the library (the
# example host, KV_TestFile) and for the 50-field layout; on the largest file also with one
# checking thread (KV5_THREADS=1). Prints a table and writes it to BUILD_ROOT/bench/results.txt.
#
# Usage: bench/run.sh [BUILD_ROOT]      (make bench)
# Environment: SIZES="10000 100000 1000000"  REPEAT=3 (runs of each measurement; the best counts)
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
host="$root/release/library/kv5_host_example"
for p in "$dist/korvan5" "$dist/kv5-gen" "$tools/kv5-split" "$measure" "$host"; do
  [ -x "$p" ] || { echo "bench: $p is missing; run make first" >&2; exit 1; }
done
mkdir -p "$work"
results="$work/results.txt"
rows="$work/rows.tmp"
: > "$rows"

# best_of N CMD...: runs CMD N times under kv5-measure; prints the run with the least wall time
# as "wall user sys maxrss_kb status". Each run begins with nothing left to write back from the
# runs before it (sync), so no run pays for the disk writes of another.
best_of() {
  local n=$1; shift
  local best="" line
  for _ in $(seq "$n"); do
    sync
    line=$("$measure" -- "$@")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN{split(a,x," ");split(b,y," ");exit !(x[1]<y[1])}'; then
      best=$line
    fi
  done
  echo "$best"
}

# row LAYOUT CASES BYTES LOGBYTES MODE "korvan5" "wc" "split" "gen" "io" THREADS (each measurement
# five fields: wall user sys maxrss status)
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
    reps=$repeat
    wc=$(best_of "$reps" wc -l "$file")
    split=$(best_of "$reps" "$tools/kv5-split" "$file")
    largest=0; [ "$n" = "${sizes##* }" ] && largest=1
    io=""
    for mode in check corr lib one; do
      [ "$mode" = one ] && [ "$largest" = 0 ] && continue
      rm -f "$base.log" "$base.stat" "$base.rep" "${base}_corr.dat"
      case $mode in
        check) k=$(best_of "$reps" "$dist/korvan5" -kvpath="$dist/" -log -stat "$file") ;;
        corr)  k=$(best_of "$reps" "$dist/korvan5" -kvpath="$dist/" -corr -log -stat "$file") ;;
        lib)   k=$(best_of "$reps" "$host" "$dist/" "$file") ;;
        one)   k=$(KV5_THREADS=1 best_of "$reps" "$dist/korvan5" -kvpath="$dist/" -log -stat "$file") ;;
      esac
      status=$(echo "$k" | cut -d' ' -f5)
      [ "$status" = 0 ] || { echo "bench: $mode failed (status $status) on $file" >&2; exit 1; }
      logbytes=$(stat -c %s "$base.log")
      if [ -z "$io" ]; then
        io=$(best_of "$reps" "$tools/kv5-split" "$file" "$logbytes" "$work/floor.out")
        rm -f "$work/floor.out"
      fi
      threads=${KV5_THREADS:-$(nproc)}; [ "$mode" = one ] && threads=1
      row "$layout" "$n" "$bytes" "$logbytes" "$mode" "$k" "$wc" "$split" "$gen" "$io" "$threads"
      rm -f "$base.log" "$base.stat" "$base.rep" "${base}_corr.dat"
    done
    [ "${KEEP:-0}" = 1 ] || rm -f "$file"
  done
done

{
  echo "korvan5 benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "standard mix of kv5-gen (seed $seed); times are the best of $repeat runs"
  echo
  awk '
  function mb(b) { return b / 1048576 }
  BEGIN {
    printf "%-6s %9s %6s %-5s %3s %7s %7s %9s %9s %7s %7s %6s %6s %6s %6s %6s\n",
      "layout", "cases", "MB", "mode", "thr", "wall s", "cpu s", "cases/s", "cases/s", "RSS MB", "RSS", "split", "io", "x io", "x io", "gen s"
    printf "%-6s %9s %6s %-5s %3s %7s %7s %9s %9s %7s %7s %6s %6s %6s %6s %6s\n",
      "", "", "", "", "", "", "", "wall", "cpu", "", "target", "wall s", "wall s", "wall", "cpu", ""
  }
  {
    layout=$1; n=$2; bytes=$3; logb=$4; mode=$5
    kw=$6; ku=$7; ks=$8; krss=$9
    sw=$16; gw=$21
    iw=$26; iu=$27; is=$28; thr=$31
    cpu = ku + ks; icpu = iu + is
    target = mb(bytes) + 320
    printf "%-6s %9d %6.0f %-5s %3d %7.2f %7.2f %9.0f %9.0f %7.0f %7.0f %6.2f %6.2f %6.1f %6.1f %6.2f\n",
      layout, n, mb(bytes), mode, thr, kw, cpu, n / kw, n / (cpu > 0 ? cpu : 0.001), krss / 1024, target, sw, iw,
      kw / (iw > 0 ? iw : 0.001), cpu / (icpu > 0 ? icpu : 0.001), gw
  }' "$rows"
  echo
  echo "modes: check = korvan5 -log -stat; corr = with -corr; lib = KV_TestFile through the example host;"
  echo "       one = korvan5 -log -stat with KV5_THREADS=1. thr: checking threads."
  echo "cpu s: user + system time (the machine may be shared: wall time counts waiting). Every run starts"
  echo "after sync: no run pays for the disk writes of the runs before it."
  echo "RSS target: file size + 320 MB. split: read and split the file. io: split, then write a file of the"
  echo "log's size. x io: korvan5 time over the I/O floor (wall time; then CPU time)."
  echo "Targets at 1,000,000 cases: >= 300,000 cases/s wall, <= 3 x io, RSS <= target, corr within 15 % of check."
} > "$results"
rm -f "$rows"
cat "$results"
echo
echo "Written to $results ($(( $(date +%s) - start )) s)"
