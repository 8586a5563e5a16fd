#!/usr/bin/env bash
# Checks the manual page of loc against the tool's live help: every option that `loc --help`
# prints is an entry of OPTIONS, every command an entry of COMMANDS, and every argument and
# option of each command's --help an entry of the command's sub-section; the page has the
# sections --help cannot give, and groff reads it without a warning.
# Usage: check-manual.sh LOC PAGE   (PAGE: loc.1 or loc.1.gz)
set -euo pipefail
loc=$1
page=$2
# shellcheck source=help-checks.sh
source "${BASH_SOURCE[0]%/*}/help-checks.sh"

if [[ $page == *.gz ]]; then roff=$(gzip -dc "$page"); else roff=$(cat "$page"); fi

# The entries of the page, one per line: "SECTION|SUB-SECTION|WORD" for each word of the tag
# of each .TP paragraph, with the roff escapes and the separating commas taken away.
entries=$(printf '%s\n' "$roff" | awk '
  function plain(s) {
    gsub(/\\f(\(..|\[[^]]*\]|.)/, "", s); gsub(/\\[,\/&]/, "", s); gsub(/\\-/, "-", s)
    gsub(/"/, "", s); return s
  }
  /^\.SH / { section = plain(substr($0, 5)); sub_ = ""; next }
  /^\.SS / { sub_ = plain(substr($0, 5)); next }
  /^\.TP/ { tag = 1; next }
  tag {
    tag = 0
    n = split(plain($0), words, /[ ,]+/)
    for (i = 1; i <= n; i++) if (words[i] != "") print section "|" sub_ "|" words[i]
  }')
has_entry() { grep -qxF -- "$1|$2|$3" <<<"$entries"; }

help=$("$loc" --help)
commands=$(commands_of "$help")
[[ -n $commands ]] || fail "loc --help lists no commands"
[[ -n $(options_of "$help") ]] || fail "loc --help lists no options"

for option in $(options_of "$help"); do
  has_entry OPTIONS "" "$option" || fail "option $option of loc --help is missing from OPTIONS"
done
synopsis=$(printf '%s\n' "$roff" | awk '/^\.SH SYNOPSIS/ { on = 1; next } /^\.SH/ { on = 0 } on')
for command in $commands; do
  has_entry COMMANDS "" "$command" || fail "command $command is missing from COMMANDS"
  grep -qw -- "$command" <<<"$synopsis" || fail "command $command is missing from SYNOPSIS"
  command_help=$("$loc" "$command" --help)
  for option in $(options_of "$command_help"); do
    [[ $option == -h || $option == --help ]] && continue
    has_entry COMMANDS "$command:" "$option" ||
      fail "option $option of loc $command --help is missing from its sub-section"
  done
  for argument in $(section_of "$command_help" "Positionals:" | awk '{ print $1 }'); do
    has_entry COMMANDS "$command:" "$argument" ||
      fail "argument $argument of loc $command --help is missing from its sub-section"
  done
done

for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS "TYPED ARGUMENTS" "EXIT STATUS" \
  ENVIRONMENT FILES EXAMPLES; do
  grep -qxE "\.SH \"?$section\"?" <<<"$roff" || fail "section $section is missing"
done
warnings=$(printf '%s\n' "$roff" | groff -man -ww -z 2>&1) || true
[[ -z $warnings ]] || fail "groff warns about the page: $warnings"

finish "check(s) of the manual page" "manual page agrees with the help of $(wc -w <<<"$commands") commands"
