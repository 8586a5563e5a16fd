#!/usr/bin/env bash
# Quick start: builds the loc tool (release preset) and runs it on the sample databases in
# examples/locale for a few locales, showing plain, fallback and formatted texts.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
loc_ensure_packages

cmake --preset release >/dev/null
cmake --build --preset release --target loc

LOC=build/release/tools/loc/loc
DIR=examples/locale

# The text of a key of the "demo" database (loaded over "applications") in $locale.
text() { "$LOC" --dir "$DIR" --locale "$locale" --db demo translate "$@"; }
show() {
  local label=$1
  shift
  printf '  %-28s %s\n' "$label" "$(text "$@")"
}

echo
echo "The sample databases \"applications\" and \"demo\" ($DIR) through loc:"
for locale in en_US fr_FR fr_CA de_DE ja_JP pl_PL pt_BR; do
  echo
  echo "== $locale"
  show "title (demo overrides)" app.title
  show "plain text" action.open
  show "plain, fr_CA has its own" action.email
  show "base file only (fallback)" support.language
  show "with a string" file.cannotOpen notes.txt
  show "with a number" file.size double:1234.5
  show "with a date" file.saved time:2026-03-14T09:30:00
  printf '  %-28s %s\n' "plural: 1, 3, 5, 22, 1.5" \
    "$(text file.count int:1) | $(text file.count int:3) | $(text file.count int:5) | $(text file.count int:22) | $(text file.count double:1.5)"
done
