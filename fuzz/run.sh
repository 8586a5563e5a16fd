#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang, ASan + UBSan) and fuzzes the
# properties parser for $1 seconds (default 60). Exits non-zero on any crash, leak, broken
# invariant, or input that takes longer than one second.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz
# Only the fuzz targets: they need the type library and the parser's sources, not the shared
# library of the service.
cmake --build --preset fuzz --target properties_parser_fuzz

build="$root/build/fuzz"
fuzzer="$build/fuzz/properties_parser_fuzz"
corpus="$build/corpus/properties"     # grows across runs; the seeds stay untouched
artifacts="$build/artifacts/properties/"
mkdir -p "$corpus" "$artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

log="$build/properties_parser_fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=1 -detect_leaks=1 \
  -print_final_stats=1 -artifact_prefix="$artifacts" \
  "$corpus" "$root/fuzz/corpus/properties" >"$log" 2>&1 || status=$?

tail -n 25 "$log"
if [[ $status -ne 0 ]]; then
  echo "properties parser fuzzing failed (status $status); artifacts in $artifacts" >&2
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
echo "properties parser fuzzing: ${runs:-?} runs in ${seconds} s, no crash, leak or timeout"
