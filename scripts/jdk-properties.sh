#!/usr/bin/env bash
# Extracts the properties files of the installed JDK (from its lib/modules image, with the JDK's
# own jimage) into DIR, keeping the module/package directories, so that `loc check` can be tried
# on real files. The JDK is found through JAVA_HOME, then `java` on the PATH, then
# /usr/lib/jvm/java-17-openjdk-amd64. Exit status 2: no usable JDK (the reason on stderr).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 DIR" >&2
  exit 64
fi
target=$1

find_jdk() {
  local candidates=()
  [[ -n "${JAVA_HOME:-}" ]] && candidates+=("$JAVA_HOME")
  if command -v java >/dev/null 2>&1; then
    local java
    java=$(readlink -f "$(command -v java)")
    candidates+=("$(dirname "$(dirname "$java")")")
  fi
  candidates+=(/usr/lib/jvm/java-17-openjdk-amd64)
  local home
  for home in "${candidates[@]}"; do
    if [[ -f "$home/lib/modules" && -x "$home/bin/jimage" ]]; then
      echo "$home"
      return 0
    fi
  done
  return 1
}

if ! jdk=$(find_jdk); then
  echo "no JDK with lib/modules and bin/jimage found (set JAVA_HOME)" >&2
  exit 2
fi

mkdir -p "$target"
"$jdk/bin/jimage" extract --dir "$target" --include 'glob:**.properties' "$jdk/lib/modules"
# jimage keeps empty directories of the entries it left out: drop them.
find "$target" -depth -type d -empty -delete 2>/dev/null || true
mkdir -p "$target"
count=$(find "$target" -name '*.properties' | wc -l)
echo "$count properties files of $jdk extracted into $target"
