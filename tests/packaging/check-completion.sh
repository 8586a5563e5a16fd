#!/usr/bin/env bash
# Drives the bash completion of loc as bash does: the script registers itself with `complete`,
# and its function is called with COMP_WORDS and COMP_CWORD set; the candidates it leaves in
# COMPREPLY are checked against the tool's live help and the sample databases.
# Usage: check-completion.sh LOC COMPLETION_SCRIPT EXAMPLES_DIR
set -uo pipefail
loc=$1
script=$2
examples=$3
# shellcheck source=help-checks.sh
source "${BASH_SOURCE[0]%/*}/help-checks.sh"

# shellcheck source=/dev/null
source "$script"
registration=$(complete -p loc 2>/dev/null) || { echo "FAIL: $script registers no completion for loc" >&2; exit 1; }
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registration")
[[ -n $function ]] || { echo "FAIL: no completion function in: $registration" >&2; exit 1; }

# complete WORD...: the candidates for the last WORD (the one being completed), one a line.
complete_words() {
  COMP_WORDS=("$loc" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" loc "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
}
# words_of "WORDS": the words of WORDS split at spaces; a trailing space gives an empty last word,
# the one being completed.
words_of() {
  local -a list
  read -ra list <<<"$1"
  [[ -z $1 || $1 == *" " ]] && list+=("")
  printf '%s\0' "${list[@]}"
}
# candidates_are ORDER "WORDS" EXPECTED...: the candidates are exactly EXPECTED, in this order
# (ORDER "as-given") or in any order (ORDER "any").
candidates_are() {
  local order=$1 words=$2
  shift 2
  local got want
  local -a w
  mapfile -d '' -t w < <(words_of "$words")
  got=$(complete_words "${w[@]}")
  want=$( (($# == 0)) || printf '%s\n' "$@")
  if [[ $order == any ]]; then
    got=$(sort <<<"$got")
    want=$(sort <<<"$want")
  fi
  [[ $got == "$want" ]] || fail "loc $words<TAB>: got [${got//$'\n'/ }], want [${want//$'\n'/ }]"
}
expect() { candidates_are as-given "$@"; }
expect_sorted() { candidates_are any "$@"; }

# The long options of help TEXT: the completion offers no short ones.
long_options_of() { options_of "$1" | grep -- '^--'; }

help=$("$loc" --help)
mapfile -t commands < <(commands_of "$help")
mapfile -t options < <(long_options_of "$help")
((${#commands[@]} > 0 && ${#options[@]} > 0)) || fail "loc --help lists no commands or options"

# Commands and options as the live help gives them; a command's options join the tool's.
expect_sorted "" "${commands[@]}"
expect_sorted "--" "${options[@]}"
for command in "${commands[@]}"; do
  mapfile -t own < <(long_options_of "$("$loc" "$command" --help)")
  mapfile -t all < <(printf '%s\n' "${options[@]}" "${own[@]}" | sort -u)
  expect_sorted "$command --" "${all[@]}"
done
expect "--dir $examples d" dump
expect "--ver" --version

# Database names: the base files of the --dir given so far (or --root's dat/locale), also
# after an "=" and with options between.
expect "--dir $examples --db " applications demo
expect "--dir $examples --db d" demo
expect "--dir = $examples --db = " applications demo
expect "--dir $examples --db demo --gmt --db a" applications
expect "--db "
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/root/dat/locale"
touch "$scratch/root/dat/locale/"{shop.properties,shop_de_AT.properties,shop_sr_Latn_RS.properties}
expect "--root $scratch/root --db " shop

# Locale names: those of the directory's files first, in order, then the system's.
mapfile -t locales < <(complete_words --dir "$examples" --locale "")
[[ "${locales[*]:0:6}" == "de fr fr_CA ja pl pt_BR" ]] ||
  fail "loc --dir $examples --locale <TAB>: the directory's locales do not come first: ${locales[*]:0:8}"
mapfile -t locales < <(complete_words --root "$scratch/root" --locale "")
[[ "${locales[*]:0:2}" == "de_AT sr_Latn_RS" ]] ||
  fail "loc --root ... --locale <TAB>: got ${locales[*]:0:4}"
mapfile -t locales < <(complete_words --dir "$examples" --locale fr)
[[ "${locales[*]:0:2}" == "fr fr_CA" ]] || fail "loc --dir $examples --locale fr<TAB>: got ${locales[*]:0:4}"
for locale in "${locales[@]}"; do
  [[ $locale == fr* ]] || fail "loc --locale fr<TAB> offers $locale"
done

# Values of a closed set, directories, and file names for a FILE argument.
expect_sorted "dump --format " text json
expect "parse --format j" json
expect "check --format s" sarif
expect_sorted "check --format " github html json sarif text
expect_sorted "check --write-baseline $examples/demo_p" "$examples/demo_pl.properties" "$examples/demo_pt_BR.properties"
expect "check --disable stale-" stale-key
expect "check --disable continu" continuation
expect "--dir ${examples%/*}/loc" "${examples%/*}/locale"
expect_sorted "parse $examples/demo_p" "$examples/demo_pl.properties" "$examples/demo_pt_BR.properties"
expect "translate $examples/demo_p"

finish "completion check(s)" "completion agrees with the help of ${#commands[@]} commands"
