#!/usr/bin/env bash
# Builds the Debian packages with scripts/package.sh and checks them: what each holds and must
# not hold, their dependencies and version, lintian (no error; the rest is listed), then the
# packages extracted into a temporary root: the extracted loc run on the sample databases, its
# manual page and completion checked against its help, and the consumer project built against
# the extracted development package through find_package and through pkg-config.
# Usage: tests/packaging/check-packages.sh [BUILD_DIR]   (default build/package)
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/deps.sh
loc_ensure_packages $LOC_PACKAGING_PACKAGES

build=${1:-build/package}
mapfile -t debs < <(scripts/package.sh "$build")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
major=${version%%.*}
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=usr/lib/$multiarch
runtime=liblocalization$major
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
section() { echo "== $*"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# --- The three packages, their names, versions and dependencies.
section "packages of version $version"
declare -A deb=()
for name in "$runtime" liblocalization-dev loc; do
  deb[$name]=$build/${name}_${version}_${arch}.deb
  [[ -f ${deb[$name]} ]] || fail "no package ${deb[$name]}"
done
((${#debs[@]} == 3)) || fail "package.sh made ${#debs[@]} packages, not 3: ${debs[*]}"
((failures == 0)) || exit 1
for name in "${!deb[@]}"; do
  [[ $(dpkg-deb -f "${deb[$name]}" Package) == "$name" ]] || fail "$name: wrong Package field"
  [[ $(dpkg-deb -f "${deb[$name]}" Version) == "$version" ]] || fail "$name: version is not $version"
done
depends() { dpkg-deb -f "${deb[$1]}" Depends; }
# Found by dpkg-shlibdeps in the binaries, not written by hand.
for needed in libc6 libicu libstdc++6; do
  [[ $(depends "$runtime") == *"$needed"* ]] || fail "$runtime does not depend on $needed: $(depends "$runtime")"
done
[[ $(depends liblocalization-dev) == *"$runtime (= $version)"* ]] || fail "liblocalization-dev: $(depends liblocalization-dev)"
[[ $(depends liblocalization-dev) == *libicu-dev* ]] || fail "liblocalization-dev does not depend on libicu-dev"
[[ $(depends loc) == *"$runtime (= $version)"* ]] || fail "loc: $(depends loc)"
dpkg-deb --ctrl-tarfile "${deb[$runtime]}" | tar -xO ./shlibs | grep -q "^liblocalization $major $runtime" ||
  fail "$runtime has no shlibs entry for liblocalization"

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
check_contents "$runtime" "$lib/lib(localization|kqtypes)\.so\.$major(\.[0-9]+)*|${doc/NAME/$runtime}" \
  "$lib/liblocalization.so.$major" "$lib/libkqtypes.so.$major" "$lib/liblocalization.so.$version" \
  "$lib/libkqtypes.so.$version" "usr/share/doc/$runtime/copyright" "usr/share/doc/$runtime/changelog.gz"
# The development package carries the API reference (Doxygen's HTML) under its doc directory.
check_contents liblocalization-dev \
  "usr/include/(localization|kqtypes)/[A-Za-z_]+\.h|$lib/lib(localization|kqtypes)\.so|$lib/cmake/localization/localization[A-Za-z-]*\.cmake|$lib/pkgconfig/localization\.pc|${doc/NAME/liblocalization-dev}|usr/share/doc/liblocalization-dev/html/[A-Za-z0-9_./-]+" \
  usr/include/localization/Loc.h usr/include/localization/localization_export.h \
  usr/include/kqtypes/kqtypes.h usr/include/kqtypes/kqtypes_export.h \
  "$lib/liblocalization.so" "$lib/libkqtypes.so" \
  "$lib/cmake/localization/localizationConfig.cmake" \
  "$lib/cmake/localization/localizationTextsHeader.cmake" \
  "$lib/cmake/localization/localizationConfigVersion.cmake" \
  "$lib/cmake/localization/localizationTargets.cmake" "$lib/pkgconfig/localization.pc" \
  usr/share/doc/liblocalization-dev/copyright usr/share/doc/liblocalization-dev/html/index.html \
  usr/share/doc/liblocalization-dev/html/classLoc.html
check_contents loc "usr/bin/loc|usr/share/man/man1/loc\.1\.gz|usr/share/bash-completion/completions/loc|${doc/NAME/loc}" \
  usr/bin/loc usr/share/man/man1/loc.1.gz usr/share/bash-completion/completions/loc \
  usr/share/doc/loc/copyright

# --- lintian: no error on any of the three; what it still says is printed.
section "lintian"
lintian_out=$(lintian --tag-display-limit 0 "${debs[@]}" 2>&1 | grep -v "running with root privileges") || true
printf '%s\n' "$lintian_out" | sed 's/^/  /'
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

# --- Extracted into a temporary root.
section "extracted into a temporary root"
root=$scratch/root
for name in "${!deb[@]}"; do dpkg-deb -x "${deb[$name]}" "$root"; done
for library in liblocalization kqtypes; do
  [[ $library == kqtypes ]] && library=libkqtypes
  soname=$(readelf -d "$root/$lib/$library.so.$version" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [[ $soname == "$library.so.$major" ]] || fail "$library has SONAME [$soname]"
done
loc=$root/usr/bin/loc
# The extracted tool takes the extracted libraries, found from its own place.
ldd "$loc" | grep -q "liblocalization.so.$major => $root/" || fail "extracted loc does not load the extracted library: $(ldd "$loc")"
[[ $("$loc" --version) == "loc $version" ]] || fail "loc --version: $("$loc" --version)"
examples=$PWD/examples/locale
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
    want=$("$build/tools/loc/loc" --dir "$examples" --locale "$locale" --db demo dump --format "$format")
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
# shellcheck disable=SC2046
g++ -std=c++17 -o "$scratch/consumer-pc" "$consumer/main.cpp" \
  $(pkg-config --cflags --libs localization icu-uc)
got=$(LD_LIBRARY_PATH=$root/$lib "$scratch/consumer-pc" "$consumer/locale")
[[ $got == "Bonjour, consumer" ]] || fail "consumer (pkg-config): [$got]"
LD_LIBRARY_PATH=$root/$lib ldd "$scratch/consumer-pc" | grep -q "liblocalization.so.$major => $root/" ||
  fail "the pkg-config consumer does not load the extracted library"

if ((failures > 0)); then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "packages: ${debs[*]##*/}: all checks passed"
