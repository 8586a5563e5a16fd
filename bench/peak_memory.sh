#!/usr/bin/env bash
# Peak resident memory per entry of a load: `loc` loads a synthetic database of ENTRIES entries
# (1,000,000 unless given) and one of 10,000, under /usr/bin/time; the difference of their peaks
# divided by the difference of their entries is the cost of one more entry, without the process's
# fixed part. Usage: bench/peak_memory.sh BUILD_DIR [ENTRIES] (BUILD_DIR e.g. build/release);
# WRITER names another synthetic_database program to write the files with.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [ENTRIES]}
large=${2:-1000000}
small=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kib() {  # peak resident KiB of loading a database of $1 entries
  mkdir -p "$work/$1"
  "${WRITER:-$build/bench/synthetic_database}" "$work/$1/bench.properties" "$1"
  /usr/bin/time -f %M -o "$work/time.$1" \
    "$build/tools/loc/loc" --dir "$work/$1" --locale en_US --db bench translate module0.section0.key00000 \
    >/dev/null
  cat "$work/time.$1"
}

small_kib=$(peak_kib "$small")
large_kib=$(peak_kib "$large")
echo "peak KiB: $small entries $small_kib, $large entries $large_kib"
awk -v a="$small_kib" -v b="$large_kib" -v n="$small" -v m="$large" \
  'BEGIN { printf "peak bytes per entry: %.1f\n", (b - a) * 1024 / (m - n) }'
