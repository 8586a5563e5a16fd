#!/usr/bin/env bash
# loc check on real files: the properties files of the installed JDK, extracted by
# scripts/jdk-properties.sh into WORKDIR. Every directory holding a translated family (a
# NAME.properties beside a NAME_SUFFIX.properties) is checked; the run must not crash, must exit
# with 0 or 1, and the checks that must not cry wolf must stay silent on these correct files.
# Usage: jdk-check.sh LOC SCRIPT WORKDIR. Exit status 77: no JDK here (skipped, with the reason).
set -uo pipefail
loc=$1
script=$2
work=$3

rm -rf "$work"
reason=$(bash "$script" "$work" 2>&1 >/dev/null)
case $? in
  0) ;;
  2)
    echo "skipped: $reason"
    exit 77
    ;;
  *)
    echo "FAIL: $script $work: $reason"
    exit 1
    ;;
esac

# The JDK's files are right for Java, which reads them as Latin-1: the high bytes that cut texts
# for this library, and the texts that are not meant as patterns, are real findings for it. But
# the files are well-formed and well-named, so these checks must find nothing there at all ...
silent='key-whitespace|named-argument|pattern-syntax|continuation|misnamed-file|bad-suppression|swallowed-entry|split-text|near-miss-key|markup|mojibake|number-style|leading-blank|plural-no-number'
# ... and these must give no error.
no_error='bad-escape|lost-entry'

failures=0
directories=0
while IFS= read -r dir; do
  found=0
  for file in "$dir"/*_*.properties; do
    name=${file##*/}
    base=${name%%_*}.properties
    [[ -f $dir/$base ]] && found=1 && break
  done
  ((found)) || continue
  directories=$((directories + 1))
  out=$("$loc" check --dir "$dir" 2>&1)
  status=$?
  if ((status != 0 && status != 1)); then
    echo "FAIL: loc check --dir $dir exited with $status"
    printf '%s\n' "$out" | tail -5
    failures=$((failures + 1))
    continue
  fi
  wrong=$(printf '%s\n' "$out" |
    grep -E "\[($silent)\]\$|: error: .*\[($no_error)\]\$" || true)
  if [[ -n $wrong ]]; then
    echo "FAIL: false alarms in $dir:"
    printf '%s\n' "$wrong"
    failures=$((failures + 1))
  fi
done < <(find "$work" -name '*.properties' -printf '%h\n' | sort -u)

if ((directories == 0)); then
  echo "FAIL: no directory with a translated family in $work"
  exit 1
fi
echo "$directories directories checked, $failures failed"
((failures == 0))
