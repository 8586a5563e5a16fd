#!/usr/bin/env bash
# Writes the ABI baselines abi/libkqtypes.abi and abi/liblocalization.abi (abidw) and the Debian
# symbols files packaging/debian/lib*@LOC_DEB_MAJOR@.symbols from a build of this tree. Run it
# whenever the interface of a library changes on purpose, and commit what it writes with that
# change (CONTRIBUTING.md; docs/maintaining.md's release section says when a change needs a new SOVERSION).
# Usage: scripts/abi-baseline.sh [BUILD_DIR]   (default build/abi)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
loc_ensure_only_packages $LOC_BUILD_PACKAGES abigail-tools binutils python3
. scripts/abi-common.sh

build=${1:-build/abi}
loc_abi_build . "$build"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for library in $LOC_ABI_LIBRARIES; do
  object=$(loc_abi_object "$build" "$library")
  # No build paths in the baseline: it is compared, not read for where the sources were.
  # The types of the public headers only: the private ones are no part of the interface.
  abidw --no-corpus-path --no-comp-dir-path $(loc_abi_headers . "$build") --drop-private-types \
    --out-file "abi/lib$library.abi" "$object"
  # The symbols file: every exported symbol as a (c++) pattern with the version it first appeared
  # in (kept from the file if it is there, else this version); the standard library's members
  # that the compiler instantiated are optional (see abi/suppressions.abignore).
  symbols="packaging/debian/lib$library@LOC_DEB_MAJOR@.symbols"
  soname=$(readelf -d "$object" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  nm -D --defined-only "$object" | awk '$2 != "A" { print $3 }' | sort -u |
    python3 scripts/abi-symbols.py "$soname" "$version" "$symbols"
  echo "wrote abi/lib$library.abi and $symbols"
done
