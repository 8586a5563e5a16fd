#!/usr/bin/env bash
# The README's quick start as a new user meets it: a fresh clone of the commit under a private
# directory (mode 0700, as root's home or a mktemp -d is), which no other user can enter, and
# there scripts/demo.sh and scripts/test.sh (the whole suite, normal and ASan + UBSan builds).
# First as root, then as an ordinary user (uid 65534, in a private directory of its own); every
# test must pass or skip saying why.
# Usage: tests/quickstart/fresh-clone.sh [root|user]...   (run as root; default: root user)
# With ccache installed and CCACHE_DIR set, root's builds use it.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ $(id -u) != 0 ]]; then
  echo "$0: run as root: it runs the quick start as root and as another user" >&2
  exit 2
fi
runs=("$@")
((${#runs[@]} > 0)) || runs=(root user)
user=65534

# The commit as a bundle that any user can clone from, in a directory open to all.
shared=$(mktemp -d /tmp/loc-quickstart-XXXXXX)
trap 'rm -rf "$shared"' EXIT
chmod 0755 "$shared"
git bundle create -q "$shared/commit.bundle" HEAD
chmod 0644 "$shared/commit.bundle"
commit=$(git rev-parse HEAD)

# The steps in a clone under DIR, which must be private (mode 0700).
quickstart() {
  local dir=$1
  [[ $(stat -c %a "$dir") == 700 ]] || { echo "$dir is not private" >&2; return 1; }
  git -c advice.detachedHead=false clone -q "$shared/commit.bundle" "$dir/localization" || return 1
  cd "$dir/localization" || return 1
  [[ $(git rev-parse HEAD) == "$commit" ]] || { echo "the clone is not at $commit" >&2; return 1; }
  scripts/demo.sh || return 1
  scripts/test.sh || return 1
}

for run in "${runs[@]}"; do
  case $run in
  root)
    echo "== the quick start as root, in a private directory"
    private=$(mktemp -d)  # mode 0700
    if command -v ccache >/dev/null && [[ -n ${CCACHE_DIR:-} ]]; then
      export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$private CCACHE_NOHASHDIR=1
    fi
    status=0
    (quickstart "$private") || status=$?
    unset CMAKE_CXX_COMPILER_LAUNCHER CCACHE_BASEDIR CCACHE_NOHASHDIR
    rm -rf "$private"
    ((status == 0)) || { echo "FAIL: the quick start as root (status $status)" >&2; exit 1; }
    ;;
  user)
    echo "== the quick start as user $user, in a private directory of its own"
    home=$shared/home
    mkdir -m 0700 "$home"
    chown "$user:$user" "$home"
    status=0
    setpriv --reuid="$user" --regid="$user" --clear-groups \
      env -u CCACHE_DIR -u CMAKE_CXX_COMPILER_LAUNCHER HOME="$home" USER=nobody LOGNAME=nobody \
      bash -c "$(declare -f quickstart); shared=$shared commit=$commit; quickstart $home" ||
      status=$?
    rm -rf "$home"
    ((status == 0)) || { echo "FAIL: the quick start as user $user (status $status)" >&2; exit 1; }
    ;;
  *)
    echo "usage: $0 [root|user]..." >&2
    exit 2
    ;;
  esac
done
echo "the quick start passed from a fresh clone under a private directory: ${runs[*]}"
