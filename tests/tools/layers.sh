#!/usr/bin/env bash
# The tool's folders use only the folders below them (text, then common, then check, then
# commands): an include that reaches up, or across to a folder above, fails.
# Usage: layers.sh TOOL_SOURCE_DIR
set -uo pipefail
root=$1
order=(text common check commands)
failures=0
for ((i = 0; i < ${#order[@]}; i++)); do
  folder=${order[i]}
  above=("${order[@]:i+1}")
  [[ ${#above[@]} -eq 0 ]] && continue
  pattern="^#include \"($(IFS='|'; echo "${above[*]}"))/"
  while IFS= read -r hit; do
    echo "FAIL: $hit: $folder/ may not use a folder above it"
    failures=$((failures + 1))
  done < <(grep -EnH "$pattern" "$root/$folder"/*.h "$root/$folder"/*.cpp 2>/dev/null)
done
[[ $failures -eq 0 ]] && echo "every include of ${order[*]} stays below its folder"
exit $((failures > 0))
