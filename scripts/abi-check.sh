#!/usr/bin/env bash
# Compares the ABI of the built libkqtypes and liblocalization with the baselines under abi/
# (abidiff, with abi/suppressions.abignore), and fails on any difference:
#  - an incompatible one (a symbol gone, a changed layout or signature) unless the SOVERSION was
#    raised with it: then, and for a compatible one (additions), the baselines must be written
#    again (scripts/abi-baseline.sh) and committed with the change;
#  - and, once a release is tagged (v*), an incompatible difference between the baselines of the
#    last release and those of the tree that keeps the release's SONAME.
# Usage: scripts/abi-check.sh [-s SOURCE_DIR] [-r REFERENCE_DIR] [BUILD_DIR]
#   BUILD_DIR      a build of the libraries to check; without it, build/abi is built from this
#                  tree the way scripts/abi-baseline.sh builds it
#   -s SOURCE_DIR  the tree whose abi/ holds the baselines (default: this one)
#   -r REFERENCE_DIR  baselines of the last release (default: abi/ at the newest v* tag)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/abi-common.sh
source_dir=$PWD
reference=""
while getopts "s:r:" option; do
  case $option in
  s) source_dir=$(realpath "$OPTARG") ;;
  r) reference=$(realpath "$OPTARG") ;;
  *) echo "usage: $0 [-s SOURCE_DIR] [-r REFERENCE_DIR] [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -gt 0 ]]; then
  build=$1
else
  build=build/abi
  loc_abi_build . "$build"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
soname_of() { sed -n "s/.*soname='\([^']*\)'.*/\1/p" "$1" | head -n 1; }

for library in $LOC_ABI_LIBRARIES; do
  baseline=$source_dir/abi/lib$library.abi
  object=$(loc_abi_object "$build" "$library")
  [[ -f $baseline ]] || { echo "FAIL lib$library: no baseline $baseline; run scripts/abi-baseline.sh" >&2; failures=$((failures + 1)); continue; }
  status=0
  abidiff --no-added-syms --suppressions "$source_dir/abi/suppressions.abignore" \
    $(loc_abi_headers "$source_dir" "$build" --headers-dir2) --drop-private-types "$baseline" "$object" >"$scratch/report" 2>&1 || status=$?
  # Additions are reported too: abidiff without --no-added-syms only to see them.
  added=0
  abidiff --suppressions "$source_dir/abi/suppressions.abignore" \
    $(loc_abi_headers "$source_dir" "$build" --headers-dir2) --drop-private-types "$baseline" "$object" >"$scratch/added" 2>&1 || added=$?
  if ((status & 3)); then
    cat "$scratch/report" >&2
    echo "FAIL lib$library: abidiff could not compare (status $status)" >&2
    failures=$((failures + 1))
    continue
  fi
  built_soname=$(readelf -d "$object" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  # abidiff marks only a removed or changed symbol as incompatible (8); a changed type reached from
  # a symbol (layout, member, parameter) is a change (4) that breaks its users just the same.
  if ((status & 12)); then
    sed 's/^/  /' "$scratch/report" >&2
    if [[ $built_soname == "$(soname_of "$baseline")" ]]; then
      echo "FAIL lib$library: incompatible ABI change with the SONAME $built_soname kept; raise the major version in project() (a major release) and run scripts/abi-baseline.sh" >&2
    else
      echo "FAIL lib$library: incompatible ABI change with the new SONAME $built_soname; run scripts/abi-baseline.sh and commit the baselines with the change" >&2
    fi
    failures=$((failures + 1))
  elif ((status & 4 || added & 4)); then
    sed 's/^/  /' "$scratch/added" >&2
    echo "FAIL lib$library: the ABI changed (compatibly: additions); run scripts/abi-baseline.sh and commit the baselines with the change" >&2
    failures=$((failures + 1))
  else
    echo "lib$library: ABI as in its baseline ($built_soname)"
  fi
done

# The baselines of the tree against those of the last release.
if [[ -z $reference ]] && tag=$(git -C "$source_dir" describe --tags --abbrev=0 --match 'v[0-9]*' 2>/dev/null); then
  reference=$scratch/reference
  mkdir -p "$reference"
  for library in $LOC_ABI_LIBRARIES; do
    git -C "$source_dir" show "$tag:abi/lib$library.abi" >"$reference/lib$library.abi" 2>/dev/null || rm -f "$reference/lib$library.abi"
  done
  echo "release reference: $tag"
fi
if [[ -n $reference ]]; then
  for library in $LOC_ABI_LIBRARIES; do
    [[ -f $reference/lib$library.abi ]] || continue
    status=0
    abidiff --no-added-syms --suppressions "$source_dir/abi/suppressions.abignore" "$reference/lib$library.abi" \
      "$source_dir/abi/lib$library.abi" >"$scratch/report" 2>&1 || status=$?
    if ((status & 12)) && [[ $(soname_of "$reference/lib$library.abi") == "$(soname_of "$source_dir/abi/lib$library.abi")" ]]; then
      sed 's/^/  /' "$scratch/report" >&2
      echo "FAIL lib$library: the baseline breaks the ABI of the last release with its SONAME kept; raise the major version" >&2
      failures=$((failures + 1))
    fi
  done
else
  echo "no release tagged yet (v*): no earlier ABI to keep"
fi
exit $((failures > 0))
