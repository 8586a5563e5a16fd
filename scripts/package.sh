#!/usr/bin/env bash
# Builds the Debian packages with dpkg-buildpackage and debhelper (packaging/debian/): the runtime
# packages libkqtypesN and liblocalizationN, liblocalization-dev, loc, and the -dbgsym packages
# of those that hold programs or libraries; prints their paths.
# Usage: scripts/package.sh [-j N] [-D VAR=VALUE]... [BUILD_DIR]   (default build/package)
#   -j N          parallel jobs (default: the number of processors)
#   -D VAR=VALUE  a cache variable of the packaging (LOC_DEB_MAINTAINER, LOC_DEB_HOMEPAGE)
# The maintainer is LOC_DEB_MAINTAINER when given, else the packager: "$DEBFULLNAME <$DEBEMAIL>"
# as Debian's tools take it, else the git user of the checkout (user.name, user.email); with none
# of them the build stops. The Homepage field is there only when LOC_DEB_HOMEPAGE is given.
# BUILD_DIR is removed first. The paths of the packages are the only lines on the standard output.
# The source is the work tree's files that git knows (committed or not, ignored ones left out),
# copied to BUILD_DIR/source; two runs on one commit give byte-identical packages.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
# Only what the package build needs (Build-Depends in packaging/debian/control.in).
loc_ensure_only_packages $LOC_PACKAGING_PACKAGES

jobs=$(nproc)
defines=()
maintainer=""
while getopts "j:D:" option; do
  case $option in
  j) jobs=$OPTARG ;;
  D)
    defines+=("-D$OPTARG")
    [[ $OPTARG == LOC_DEB_MAINTAINER=?* || $OPTARG == LOC_DEB_MAINTAINER:*=?* ]] && maintainer=given
    ;;
  *) echo "usage: $0 [-j N] [-D VAR=VALUE]... [BUILD_DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ -z $maintainer ]]; then
  if [[ -n ${DEBEMAIL:-} ]]; then
    # DEBEMAIL may hold the whole "Name <address>", as dch accepts it.
    if [[ $DEBEMAIL == *"<"* ]]; then maintainer=$DEBEMAIL; else maintainer="${DEBFULLNAME:-} <$DEBEMAIL>"; fi
  elif name=$(git config user.name) && email=$(git config user.email); then
    maintainer="$name <$email>"
  else
    echo "$0: the packages need a maintainer: give -D LOC_DEB_MAINTAINER=\"Name <address>\"," \
      "or set DEBFULLNAME and DEBEMAIL" >&2
    exit 2
  fi
  defines+=("-DLOC_DEB_MAINTAINER=${maintainer# }")
fi
build=${1:-build/package}
rm -rf "$build"
mkdir -p "$build/source"
build=$(realpath "$build")

# Dates in the packages (changelog, manual page, file times) are those of the last commit.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e $file ]] && printf '%s\0' "$file"; done |
    tar --null -T - -cf - | tar -xf - -C "$build/source"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$build/source"
fi

# debian/ from packaging/debian/ with the settings filled in (cmake/LocPackaging.cmake), made by
# a configure of the libraries alone.
cmake -S "$build/source" -B "$build/settings" -G Ninja -DLOC_BUILD_TESTS=OFF -DLOC_BUILD_BENCH=OFF \
  -DLOC_BUILD_TOOLS=OFF -DLOC_INSTALL=ON "${defines[@]}" >/dev/null
cp -r "$build/settings/debian" "$build/source/debian"

# Environment of the build as Debian's buildds give it: the flags from dpkg-buildflags alone.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS MAKEFLAGS DEB_BUILD_OPTIONS
export LC_ALL=C.UTF-8 TZ=UTC
(cd "$build/source" && dpkg-buildpackage -b -us -uc -j"$jobs" >&2)
realpath "$build"/*.deb
