# Sourced by the other scripts and by CI: the one list of the Debian packages that the project
# needs, and the function that makes sure they are there. As root it installs what is missing;
# otherwise it names the packages to install and stops.
# The build, its tests, benchmarks and tool (help2man makes the manual page, groff checks it;
# libgit2 reads the history for loc check --history, whose tests build repositories with git):
LOC_PACKAGES="cmake ninja-build g++ pkg-config libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libgit2-dev git python3 help2man groff-base"
# Building the Debian packages (scripts/package.sh) and checking them:
LOC_PACKAGING_PACKAGES="dpkg-dev file lintian bash-completion"
# CI besides: the format check, the fuzzer (clang with its libFuzzer runtime) and the packages.
LOC_CI_PACKAGES="clang clang-format libclang-rt-14-dev $LOC_PACKAGING_PACKAGES"

loc_ensure_packages() {
  local missing=""
  for p in $LOC_PACKAGES "$@"; do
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
