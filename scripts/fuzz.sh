#!/usr/bin/env bash
# Runs each libFuzzer program for a number of executions, starting from the
# seed corpus in fuzz/corpus; what it adds stays in the build directory.
#   scripts/fuzz.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-10000000}
for target in settings cmdline; do
  case $target in
    settings) max_len=64 ;;
    cmdline) max_len=128 ;;
  esac
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  echo "== $target: $runs executions, inputs up to $max_len bytes"
  start=$(date +%s)
  status=0
  "$build/fuzz/kestrune_fuzz_$target" -runs="$runs" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-" "$work" "fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done|==[0-9]+==ERROR|SUMMARY)" "$build/fuzz-$target.log" || true
  echo "   exit $status after $(( $(date +%s) - start )) s, corpus $(ls "$work" | wc -l) inputs"
  [ "$status" -eq 0 ] || exit "$status"
done
