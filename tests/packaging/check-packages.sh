#!/usr/bin/env bash
# Builds the Debian packages with scripts/package.sh and checks them: what each holds and must
# not hold, their dependencies, version and fields (Multi-Arch, Homepage, the description of loc
# naming every command), no RUNPATH, ldconfig by trigger alone, the -dbgsym packages holding the
# debug files of the stripped ones by build id, a second build in another directory
# byte-identical to the first (Debian's reproducible-builds tests vary the build path too),
# lintian --pedantic (no error, no warning; the infos are listed), then the
# packages extracted into a temporary root: the extracted loc run on the sample databases, its
# manual page and completion checked against its help, and the consumer project built against
# the extracted development package through find_package and through pkg-config.
# Usage: tests/packaging/check-packages.sh [--no-build] [BUILD_DIR]   (default build/package)
#   --no-build  check the packages that an earlier run built in BUILD_DIR and BUILD_DIR-elsewhere
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/deps.sh
loc_ensure_only_packages $LOC_PACKAGING_PACKAGES

rebuild=true
[[ ${1:-} == --no-build ]] && { rebuild=false; shift; }
build=${1:-build/package}
# The second build of the tree, for reproducibility: in a directory of another name and length,
# so that a build path that reaches the packages (a RUNPATH in a build id, say) shows.
elsewhere=$build-elsewhere
if $rebuild; then
  mapfile -t again < <(scripts/package.sh "$elsewhere")
  mapfile -t debs < <(scripts/package.sh "$build")
else
  mapfile -t debs < <(realpath "$build"/*.deb)
  mapfile -t again < <(realpath "$elsewhere"/*.deb)
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/settings/CMakeCache.txt")
major=${version%%.*}
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=usr/lib/$multiarch
runtime=liblocalization$major
types=libkqtypes$major
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
section() { echo "== $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --- The packages, their names, versions, fields and dependencies.
section "packages of version $version"
declare -A deb=()
for name in "$types" "$runtime" liblocalization-dev loc "$types-dbgsym" "$runtime-dbgsym" loc-dbgsym; do
  deb[$name]=$build/${name}_${version}_${arch}.deb
  [[ -f ${deb[$name]} ]] || fail "no package ${deb[$name]}"
done
((${#debs[@]} == 7)) || fail "package.sh made ${#debs[@]} packages, not 7: ${debs[*]}"
((failures == 0)) || exit 1
field() { dpkg-deb -f "${deb[$1]}" "$2"; }
# No maintainer and no homepage were given: the maintainer is the packager's, as Debian's tools
# take it (DEBEMAIL, DEBFULLNAME) or else git's user, and there is no Homepage field.
if [[ -n ${DEBEMAIL:-} ]]; then
  packager=$DEBEMAIL
  [[ $DEBEMAIL == *"<"* ]] || packager="${DEBFULLNAME:-} <$DEBEMAIL>"
  packager=${packager# }
else
  packager="$(git config user.name) <$(git config user.email)>"
fi
for name in "${!deb[@]}"; do
  [[ $(field "$name" Package) == "$name" ]] || fail "$name: wrong Package field"
  [[ $(field "$name" Version) == "$version" ]] || fail "$name: version is not $version"
  [[ -z $(field "$name" Homepage) ]] || fail "$name: Homepage [$(field "$name" Homepage)], none given"
  [[ $(field "$name" Maintainer) == "$packager" ]] ||
    fail "$name: maintainer [$(field "$name" Maintainer)], not the packager [$packager]"
done
# Given, the homepage is the Homepage field (the settings alone, made as package.sh makes them).
cmake -S . -B "$scratch/settings" -G Ninja -DLOC_BUILD_TESTS=OFF -DLOC_BUILD_BENCH=OFF \
  -DLOC_BUILD_TOOLS=OFF -DLOC_BUILD_DOCS=OFF -DLOC_INSTALL=ON -DLOC_DEB_MAINTAINER="Some One <one@kq.test>" \
  -DLOC_DEB_HOMEPAGE=https://kq.test/localization >/dev/null
grep -qx "Homepage: https://kq.test/localization" "$scratch/settings/debian/control" ||
  fail "a homepage given is not the Homepage field: $(grep -n Homepage "$scratch/settings/debian/control")"
grep -qx "Maintainer: Some One <one@kq.test>" "$scratch/settings/debian/control" ||
  fail "a maintainer given is not the Maintainer field"
grep -qx " -- Some One <one@kq.test>  .*" "$scratch/settings/debian/changelog" ||
  fail "a maintainer given does not sign the changelog"
# With no maintainer anywhere (no DEBEMAIL, no git user), package.sh refuses, naming what to give.
set +e
refused=$(env -u DEBEMAIL -u DEBFULLNAME GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 \
  GIT_DIR="$scratch" scripts/package.sh "$scratch/refused" 2>&1 >/dev/null)
status=$?
set -e
[[ $status == 2 && $refused == *"give -D LOC_DEB_MAINTAINER="* ]] ||
  fail "package.sh without a maintainer: status $status, [$refused]"
# Policy: libraries and their -dev package co-installable across architectures; the tool foreign.
for name in "$types" "$runtime" liblocalization-dev; do
  [[ $(field "$name" Multi-Arch) == same ]] || fail "$name: Multi-Arch [$(field "$name" Multi-Arch)], not same"
done
[[ $(field loc Multi-Arch) == foreign ]] || fail "loc: Multi-Arch [$(field loc Multi-Arch)], not foreign"
depends() { field "$1" Depends; }
# Found by dpkg-shlibdeps in the binaries, not written by hand.
for needed in libc6 libicu libstdc++6 "$types (>= "; do
  [[ $(depends "$runtime") == *"$needed"* ]] || fail "$runtime does not depend on $needed: $(depends "$runtime")"
done
[[ $(depends liblocalization-dev) == *"$runtime (= $version)"* && $(depends liblocalization-dev) == *"$types (= $version)"* ]] ||
  fail "liblocalization-dev: $(depends liblocalization-dev)"
# The headers include no ICU header and the libraries link ICU privately: no libicu-dev.
[[ $(depends liblocalization-dev) != *libicu-dev* ]] || fail "liblocalization-dev depends on libicu-dev"
# From the symbols files of this build alone, whatever the build machine has installed.
[[ $(depends loc) == *"$runtime (>= "* && $(depends loc) == *"$types (>= "* ]] || fail "loc: $(depends loc)"
# loc check --history reads repositories with libgit2, which the tool links (and the libraries not).
[[ $(depends loc) == *libgit2-* ]] || fail "loc does not depend on libgit2: $(depends loc)"
[[ $(depends "$runtime") != *libgit2* ]] || fail "$runtime depends on libgit2: $(depends "$runtime")"
for name in "$types" "$runtime"; do
  library=${name%$major}
  dpkg-deb --ctrl-tarfile "${deb[$name]}" | tar -xO ./shlibs | grep -q "^$library $major $name" ||
    fail "$name has no shlibs entry for $library"
  dpkg-deb --ctrl-tarfile "${deb[$name]}" | tar -xO ./symbols | grep -q "^$library.so.$major $name #MINVER#" ||
    fail "$name has no symbols file for $library.so.$major"
  # The loader's cache is refreshed by libc's ldconfig trigger alone, no maintainer script.
  [[ $(dpkg-deb --ctrl-tarfile "${deb[$name]}" | tar -xO ./triggers | grep -v '^#') == "activate-noawait ldconfig" ]] ||
    fail "$name: no ldconfig trigger"
  scripts=$(dpkg-deb --ctrl-tarfile "${deb[$name]}" | tar -t | grep -E 'post(inst|rm)|pre(inst|rm)') &&
    fail "$name has maintainer scripts: $scripts"
done
# The description of loc names every command that its help lists.
description=$(field loc Description)
commands=$("$build/source/obj-$multiarch/tools/loc/loc" --help | awk '
  /^(Sub)?[Cc]ommands:$/ { listing = 1; next }
  listing && /^$/ { listing = 0 }
  listing && /^  [^ -]/ { print $1 }')
[[ -n $commands ]] || fail "no commands in the help of loc"
for command in $commands; do
  grep -qE "^ +$command " <<<"$description" || fail "the description of loc does not list the command $command"
done

# --- Two builds of one commit in two directories: the same bytes.
section "reproducible"
((${#again[@]} == ${#debs[@]})) || fail "the second build made ${#again[@]} packages"
for package in "${debs[@]}"; do
  cmp -s "$package" "$elsewhere/${package##*/}" ||
    fail "${package##*/} differs between the builds in $build and $elsewhere"
done

# --- Contents: every file of a package is one it must hold, and each must-have is there.
# contents PACKAGE: its files and links (no directories), without the leading "./".
contents() {
  dpkg-deb --contents "${deb[$1]}" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }'
}
# check_contents PACKAGE ALLOWED_REGEX MUST_HAVE...
check_contents() {
  local name=$1 allowed=$2 path
  shift 2
  local listing
  listing=$(contents "$name")
  while IFS= read -r path; do
    [[ $path =~ ^($allowed)$ ]] || fail "$name must not hold $path"
  done <<<"$listing"
  for path; do
    grep -qxF "$path" <<<"$listing" || fail "$name lacks $path"
  done
  dpkg-deb --contents "${deb[$name]}" | awk '$2 != "root/root" { exit 1 }' ||
    fail "$name holds files not owned by root"
}
section "contents"
doc="usr/share/doc/NAME/(copyright|changelog\.gz)"
# The README and the pages of docs/ that a package's users read (the tool's, or the host
# developers'); dh_compress compresses those over 4 KiB.
docs="usr/share/doc/NAME/(copyright|changelog\.gz|(README|CONTRIBUTING|CHANGELOG|host|plugins|tool|check)\.md(\.gz)?|LICENSE)"
for name in "$types" "$runtime"; do
  library=${name%$major}
  check_contents "$name" "$lib/$library\.so\.$major(\.[0-9]+)*|${doc/NAME/$name}" \
    "$lib/$library.so.$major" "$lib/$library.so.$version" \
    "usr/share/doc/$name/copyright" "usr/share/doc/$name/changelog.gz"
done
check_contents liblocalization-dev \
  "usr/include/(localization|kqtypes)/[A-Za-z_]+\.h|$lib/lib(localization|kqtypes)\.so|$lib/cmake/localization/localization[A-Za-z-]*\.cmake|$lib/pkgconfig/localization\.pc|${docs/NAME/liblocalization-dev}|usr/share/doc/liblocalization-dev/html/[A-Za-z0-9_./~-]+" \
  usr/include/localization/Loc.h usr/include/localization/localization_export.h \
  usr/include/kqtypes/kqtypes.h usr/include/kqtypes/kqtypes_export.h \
  "$lib/liblocalization.so" "$lib/libkqtypes.so" \
  "$lib/cmake/localization/localizationConfig.cmake" \
  "$lib/cmake/localization/localizationTextsHeader.cmake" \
  "$lib/cmake/localization/localizationConfigVersion.cmake" \
  "$lib/cmake/localization/localizationTargets.cmake" "$lib/pkgconfig/localization.pc" \
  usr/share/doc/liblocalization-dev/copyright usr/share/doc/liblocalization-dev/LICENSE \
  usr/share/doc/liblocalization-dev/README.md.gz usr/share/doc/liblocalization-dev/CHANGELOG.md.gz \
  usr/share/doc/liblocalization-dev/CONTRIBUTING.md.gz usr/share/doc/liblocalization-dev/host.md.gz \
  usr/share/doc/liblocalization-dev/plugins.md usr/share/doc/liblocalization-dev/html/index.html \
  usr/share/doc/liblocalization-dev/html/classLoc.html
check_contents loc "usr/bin/loc|usr/share/man/man1/loc\.1\.gz|usr/share/bash-completion/completions/loc|usr/share/lintian/overrides/loc|usr/share/doc/loc/examples/(locale|mistakes)/[A-Za-z_]+\.properties|${docs/NAME/loc}" \
  usr/bin/loc usr/share/man/man1/loc.1.gz usr/share/bash-completion/completions/loc \
  usr/share/doc/loc/copyright usr/share/doc/loc/LICENSE usr/share/doc/loc/README.md.gz \
  usr/share/doc/loc/CHANGELOG.md.gz \
  usr/share/doc/loc/CONTRIBUTING.md.gz usr/share/doc/loc/tool.md.gz usr/share/doc/loc/check.md.gz \
  usr/share/doc/loc/examples/locale/demo.properties \
  usr/share/doc/loc/examples/mistakes/shop.properties

# --- Extracted into a temporary root: no RUNPATH, and the debug files by build id.
section "extracted into a temporary root"
root=$scratch/root
for name in "${!deb[@]}"; do dpkg-deb -x "${deb[$name]}" "$root"; done
for name in "$types" "$runtime" loc; do
  while IFS= read -r path; do
    [[ $(file -b "$root/$path") == ELF* ]] || continue
    readelf -d "$root/$path" 2>/dev/null | grep -qE '\((RUNPATH|RPATH)\)' && fail "$path carries a RUNPATH: $(readelf -d "$root/$path" | grep PATH)"
    [[ $(file -b "$root/$path") == *", stripped"* ]] || fail "$path is not stripped"
    id=$(readelf -n "$root/$path" 2>/dev/null | sed -n 's/.*Build ID: *//p')
    debug=usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    contents "$name-dbgsym" | grep -qxF "$debug" || fail "$name-dbgsym lacks $debug, the debug file of $path"
    [[ $(readelf -n "$root/$debug" 2>/dev/null | sed -n 's/.*Build ID: *//p') == "$id" ]] ||
      fail "$debug does not have the build id of $path"
    readelf -S "$root/$debug" | grep -q '\.debug_info' || fail "$debug holds no debug information"
  done < <(contents "$name")
done
for name in "$types" "$runtime" loc; do
  check_contents "$name-dbgsym" "usr/lib/debug/\.build-id/[0-9a-f]{2}/[0-9a-f]+\.debug|usr/share/doc/$name-dbgsym"
done
for library in liblocalization libkqtypes; do
  soname=$(readelf -d "$root/$lib/$library.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [[ $soname == "$library.so.$major" ]] || fail "$library has SONAME [$soname]"
done

# --- lintian, pedantic: no error and no warning; the infos are listed.
section "lintian"
lintian_out=$(lintian --pedantic --display-info --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v "running with root privileges") || true
printf '%s\n' "$lintian_out" | sed 's/^/  /'
if grep -qE '^(E|W):' <<<"$lintian_out"; then fail "lintian reports errors or warnings"; fi

# No RUNPATH: the extracted programs find the extracted libraries through the loader's path.
export LD_LIBRARY_PATH=$root/$lib
loc=$root/usr/bin/loc
ldd "$loc" | grep -q "liblocalization.so.$major => $root/" || fail "extracted loc does not load the extracted library: $(ldd "$loc")"
[[ $("$loc" --version) == "loc $version" ]] || fail "loc --version: $("$loc" --version)"
# The sample databases as the package installs them.
examples=$root/usr/share/doc/loc/examples/locale
expect_text() {
  local want=$1 got
  shift
  got=$("$loc" --dir "$examples" "$@" 2>&1) || fail "loc $* failed: $got"
  [[ $got == "$want" ]] || fail "loc $*: got [$got], want [$want]"
}
expect_text "Envoyer par e-mail" --locale fr_FR --db demo translate action.email
expect_text "Envoyer par courriel" --locale fr_CA --db demo translate action.email
expect_text "22 pliki" --locale pl_PL --db demo translate file.count int:22
expect_text "Lokalisierungsdemo" --locale de_DE --db demo translate app.title
# The whole tables agree with those of the tool built in the tree.
for locale in en_US fr_CA ja_JP pl_PL pt_BR; do
  for format in text json; do
    got=$("$loc" --dir "$examples" --locale "$locale" --db demo dump --format "$format")
    want=$("$build/source/obj-$multiarch/tools/loc/loc" --dir "$examples" --locale "$locale" --db demo dump --format "$format")
    [[ -n $got && $got == "$want" ]] || fail "extracted loc dump ($locale, $format) differs from the built one"
  done
done
set +e
"$loc" --dir "$examples" --db demo translate file.count int:1.5 2>/dev/null
[[ $? == 2 ]] || fail "a malformed argument does not exit with 2"
set -e

section "manual page and completion of the extracted tool"
bash tests/packaging/check-manual.sh "$loc" "$root/usr/share/man/man1/loc.1.gz" || fail "manual page check"
bash tests/packaging/check-completion.sh "$loc" "$root/usr/share/bash-completion/completions/loc" "$examples" ||
  fail "completion check"
# bash-completion finds the completion on demand in the share/ directories it searches, of
# which /usr/share is one: here the extracted root's.
loaded=$(XDG_DATA_DIRS=$root/usr/share PATH=$root/usr/bin:$PATH bash -c '
  source /usr/share/bash-completion/bash_completion
  __load_completion loc && complete -p loc' 2>&1) || true
[[ $loaded == "complete -F _loc loc" ]] || fail "bash-completion does not load the completion of loc: [$loaded]"

section "the consumer built against the extracted development package"
consumer=$PWD/tests/consumer
cmake -S "$consumer" -B "$scratch/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
found=$(sed -n 's/^localization_DIR:PATH=//p' "$scratch/consumer/CMakeCache.txt")
[[ $found == "$root/$lib/cmake/localization" ]] || fail "find_package took localization from [$found]"
cmake --build "$scratch/consumer" >/dev/null
got=$("$scratch/consumer/consumer" "$consumer/locale")
[[ $got == "Bonjour, consumer" ]] || fail "consumer (find_package): [$got]"

export PKG_CONFIG_PATH=$root/$lib/pkgconfig
[[ $(pkg-config --modversion localization) == "$version" ]] || fail "pkg-config --modversion localization"
# Installed under /usr, the paths are the system's, which pkg-config leaves out.
[[ $(pkg-config --cflags localization) == "" ]] || fail "pkg-config --cflags: [$(pkg-config --cflags localization)]"
[[ $(pkg-config --libs localization | xargs) == "-llocalization -lkqtypes" ]] ||
  fail "pkg-config --libs: [$(pkg-config --libs localization)]"
# The extracted tree is used by moving the prefix.
# shellcheck disable=SC2046
g++ -std=c++17 -o "$scratch/consumer-pc" "$consumer/main.cpp" \
  $(pkg-config --define-variable=prefix="$root/usr" --cflags --libs localization icu-uc)
got=$("$scratch/consumer-pc" "$consumer/locale")
[[ $got == "Bonjour, consumer" ]] || fail "consumer (pkg-config): [$got]"
ldd "$scratch/consumer-pc" | grep -q "liblocalization.so.$major => $root/" ||
  fail "the pkg-config consumer does not load the extracted library"

if ((failures > 0)); then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "packages: ${debs[*]##*/}: all checks passed"
