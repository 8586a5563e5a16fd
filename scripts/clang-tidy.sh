#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over our sources (the libraries, the tool, tests,
# benchmarks and fuzzers), from the compile commands of a configured build: by default the clang
# preset's (cmake --preset clang). Any finding fails the run (WarningsAsErrors).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/clang}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "clang-tidy.sh: $build/compile_commands.json is missing; configure first: cmake --preset clang" >&2
  exit 2
fi
# Generated sources (build directories) are left out: only files under these folders.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "^$(pwd)/(kqtypes|localization|tools|tests|bench|fuzz)/"
