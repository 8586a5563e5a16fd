#!/usr/bin/env bash
# Builds the Debian packages liblocalization1, liblocalization-dev and loc from a clean release
# build (Debian's build flags, installed under /usr) and prints their paths.
# Usage: scripts/package.sh [BUILD_DIR]   (default build/package; it is removed first)
# The paths of the packages are the only lines on the standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
loc_ensure_packages $LOC_PACKAGING_PACKAGES

build=${1:-build/package}
rm -rf "$build"
# Dates in the packages (changelog, manual page) are those of the last commit, so that a
# rebuild of one commit gives the same files.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
# The flags Debian builds its packages with: optimisation, all hardening, reproducible paths.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLOC_BUILD_TESTS=OFF -DLOC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" >&2
(cd "$build" && cpack -G DEB >&2)
realpath "$build"/*.deb
