#!/usr/bin/env bash
# Builds and runs the whole test suite: the normal (debug) build, then under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
loc_ensure_packages
cmake --workflow --preset dev
cmake --workflow --preset asan
