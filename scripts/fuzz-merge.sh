#!/usr/bin/env bash
# Minimizes the seed corpora: scripts/fuzz-merge.sh FUZZ_BUILD_DIR
# For every target, the seeds in fuzz/corpus/<target> and what the fuzzing runs kept in
# FUZZ_BUILD_DIR/corpus/<target> are merged with libFuzzer's -merge=1 over edge coverage: the
# hand-written seeds (every name that is not a 40-digit hash) stay, and the smallest inputs that
# add edges to them replace the hash-named seeds. Prints the files and bytes kept per target.
set -u
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
rc=0
for bin in "$build"/fuzzers/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  seeds="$here/fuzz/corpus/${name#fuzz_}"
  found="$build/corpus/$name"
  mkdir -p "$seeds" "$found"
  tmp=$(mktemp -d)
  mkdir "$tmp/kept" "$tmp/old"
  for f in "$seeds"/*; do
    [ -f "$f" ] || continue
    if [[ $(basename "$f") =~ ^[0-9a-f]{40}$ ]]; then cp "$f" "$tmp/old/"; else cp "$f" "$tmp/kept/"; fi
  done
  if "$bin" -merge=1 -use_counters=0 -timeout=20 -rss_limit_mb=4096 -close_fd_mask=3 \
      "$tmp/kept" "$tmp/old" "$found" >"$build/$name.merge.log" 2>&1; then
    find "$seeds" -maxdepth 1 -type f -regextype posix-extended -regex '.*/[0-9a-f]{40}' -delete
    cp "$tmp/kept"/* "$seeds/"
    echo "$name: $(find "$seeds" -type f | wc -l) files, $(du -sb "$seeds" | cut -f1) bytes"
  else
    echo "$name: merge failed, seeds unchanged; log: $build/$name.merge.log"
    rc=1
  fi
  rm -rf "$tmp"
done
exit $rc
