#!/usr/bin/env bash
# Stands in for loc in the checks' own tests: runs the loc named by $REAL_LOC, and adds the
# option --frobnicate to the help of the command named by $EXTRA_IN ("" for the tool's help).
set -euo pipefail
if [[ ${!#} == --help && "${*:1:$#-1}" == "${EXTRA_IN-}" ]]; then
  "$REAL_LOC" "$@" | sed 's/^Options:$/&\n  --frobnicate N              Added to see the check fail/'
else
  exec "$REAL_LOC" "$@"
fi
