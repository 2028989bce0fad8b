#!/usr/bin/env bash
# Runs every fuzz target for a bounded time: scripts/fuzz.sh FUZZ_BUILD_DIR SECONDS_PER_TARGET
# Seeds come from fuzz/corpus/<target>; new inputs go to FUZZ_BUILD_DIR/corpus/<target>, crashes
# to FUZZ_BUILD_DIR/crashes/. Prints executions and coverage per target; fails on any finding.
# Standard output is closed; what a target prints on standard error stays in its log.
set -u
build=$1
secs=${2:-30}
here=$(cd "$(dirname "$0")/.." && pwd)
summary="$build/summary.txt"
: > "$summary"
rc=0
for bin in "$build"/fuzzers/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$work" "$crashes"
  seeds="$here/fuzz/corpus/${name#fuzz_}"
  log="$build/$name.log"
  "$bin" -max_total_time="$secs" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$crashes/" "$work" $( [ -d "$seeds" ] && echo "$seeds" ) >"$log" 2>&1
  status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1)
  line="$name: ${execs:-?} executions, ${cov:-cov: ?}, ${ft:-ft: ?}, exit $status"
  echo "$line" | tee -a "$summary"
  if [ $status -ne 0 ]; then
    rc=1
    grep -m1 -E 'ERROR|SUMMARY|panic|abort' "$log" | sed 's/^/    /'
    echo "    log: $log"
  fi
done
exit $rc
