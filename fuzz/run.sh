#!/usr/bin/env bash
# Builds the libFuzzer targets with the fuzz preset (clang, ASan + UBSan) and fuzzes one of them.
#   fuzz/run.sh [-j JOBS] [TARGET] [SECONDS]
# TARGET is "properties" (the properties parser, the default), "format" (Translate with
# arguments) or "locales" (the locale names and lists of requests); SECONDS defaults to 60, JOBS to 1. With more than one job, libFuzzer's fork mode
# runs that many fuzzing processes at once and merges every input that grows the coverage into
# the one corpus of the target (build/fuzz/corpus/TARGET), which later runs start from.
# Exits non-zero on any crash, leak, broken invariant, or input that takes longer than one second.
set -euo pipefail

jobs=1
if [[ "${1:-}" == "-j" ]]; then
  jobs="${2:?-j needs a number of jobs}"
  shift 2
fi
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  set -- properties "$1"  # the earlier form, fuzz/run.sh SECONDS: the properties parser
fi
target="${1:-properties}"
seconds="${2:-60}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ && "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: fuzz/run.sh [-j JOBS] [properties|format|locales] [SECONDS]" >&2
  exit 2
fi
case "$target" in
  properties) executable=properties_parser_fuzz max_len=4096 ;;
  format) executable=message_format_fuzz max_len=2048 ;;
  locales) executable=locale_list_fuzz max_len=8192 ;;
  *)
    echo "unknown fuzz target '$target' (properties, format or locales)" >&2
    exit 2
    ;;
esac

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
# Only the fuzz targets: they compile in the sources they exercise.
cmake --build --preset fuzz --target "$executable"

build="$root/build/fuzz"
fuzzer="$build/fuzz/$executable"
corpus="$build/corpus/$target"     # grows across runs; the seeds stay untouched
artifacts="$build/artifacts/$target/"
mkdir -p "$corpus" "$artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=1 -detect_leaks=1
  -print_final_stats=1 -artifact_prefix="$artifacts")
# A dictionary of the target's syntax, where there is one, helps it past words it cannot see:
# the fuzzer's coverage stops at the libraries it calls, which are not instrumented.
if [[ -f "$root/fuzz/$target.dict" ]]; then
  options+=(-dict="$root/fuzz/$target.dict")
fi
if [[ $jobs -gt 1 ]]; then
  options+=(-fork="$jobs")
fi

log="$build/${executable}.log"
marker="$build/${executable}.started"
touch "$marker"
status=0
"$fuzzer" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?

tail -n 25 "$log"
if [[ $status -ne 0 ]]; then
  echo "$target fuzzing failed (status $status); artifacts in $artifacts, log in $log" >&2
  exit "$status"
fi
# Fork mode goes on past inputs that took too long or too much memory, keeping them as
# artifacts; each is run again alone, and one that still fails fails the run. (On a loaded
# machine a fuzzing process can stall past the limit on an input that is not slow.)
again=0
while IFS= read -r -d '' artifact; do
  again=$((again + 1))
  if ! "$fuzzer" -timeout=1 -rss_limit_mb=2048 -runs=1 "$artifact" >>"$log" 2>&1; then
    echo "$target fuzzing: $artifact fails again when run alone" >&2
    exit 1
  fi
done < <(find "$artifacts" -type f \( -name 'timeout-*' -o -name 'oom-*' \) -newer "$marker" -print0)
if [[ $again -gt 0 ]]; then
  echo "$target fuzzing: $again input(s) that went over a limit while fuzzing pass when run alone"
fi
# The last progress line holds the totals: executions, coverage (cov: edges, ft: features) and
# the corpus size.
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
echo "$target fuzzing: ${seconds} s, ${jobs} job(s), no crash, leak or timeout; last: ${last:-?}"
