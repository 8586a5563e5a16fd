# Sourced by the other scripts and by CI: the one list of the Debian packages that the project
# needs, and the functions that make sure they are there. As root they install what is missing;
# otherwise they name the packages to install and stop.
# The libraries and the tool with its manual page (help2man); the tool reads the history of
# the databases' files with libgit2 (loc check --history):
LOC_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libicu-dev libcli11-dev libgit2-dev help2man"
# The build with its tests and benchmarks (groff checks the manual page, abigail-tools compares
# the ABI with its baselines under abi/, python3-jsonschema validates loc check's SARIF, chromium
# shows its HTML report to the tests, git builds the repositories of the history tests, genrb of
# icu-devtools builds the resource bundles that the lookup and server benchmarks compare with,
# msgfmt of gettext the catalogues and localedef of libc-bin, from the sources in locales, the
# locales of the server benchmark's gettext peer):
LOC_PACKAGES="$LOC_BUILD_PACKAGES libgtest-dev libgmock-dev libbenchmark-dev python3 groff-base abigail-tools python3-jsonschema chromium git icu-devtools gettext locales libc-bin"
# Building the Debian packages (scripts/package.sh): the libraries' build and debhelper; doxygen
# makes the API reference that the development package carries (and lets docs.reference run).
LOC_DEB_BUILD_PACKAGES="$LOC_BUILD_PACKAGES build-essential dpkg-dev debhelper doxygen"
# Building and checking them (tests/packaging/check-packages.sh):
LOC_PACKAGING_PACKAGES="$LOC_DEB_BUILD_PACKAGES file lintian bash-completion groff-base binutils"
# CI besides: the format check, the clang build and clang-tidy, the fuzzer (clang with its
# libFuzzer runtime) and the packages.
LOC_CI_PACKAGES="clang clang-format clang-tidy libclang-rt-14-dev $LOC_PACKAGING_PACKAGES"

# loc_ensure_only_packages PACKAGE...: exactly these.
loc_ensure_only_packages() {
  local missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing:$missing" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq $missing >/dev/null
  else
    echo "missing Debian packages; install them with: sudo apt-get install -y$missing" >&2
    exit 1
  fi
}

# loc_ensure_packages [PACKAGE...]: those of the build with its tests, and these.
loc_ensure_packages() {
  loc_ensure_only_packages $LOC_PACKAGES "$@"
}
