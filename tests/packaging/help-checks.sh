# Sourced by the checks of the manual page and the bash completion: counting failures, and
# reading the sections of loc's live help (CLI11's layout).
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# The lines of help TEXT under HEADING, up to a blank line.
section_of() { awk -v heading="$2" '$0 == heading { on = 1; next } on && /^$/ { exit } on' <<<"$1"; }
# The option names of help TEXT ("-h,--help" gives -h and --help).
options_of() { section_of "$1" "Options:" | sed -n 's/^ *\(-[^ ]*\).*/\1/p' | tr ',' '\n'; }
# The command names of help TEXT.
commands_of() { (section_of "$1" "Subcommands:"; section_of "$1" "Commands:") | awk '{ print $1 }'; }
# Ends the check: exits 1 after a failure (saying how many, with WHAT), else 0 after MESSAGE.
finish() {
  if ((failures > 0)); then
    echo "$failures $1 failed" >&2
    exit 1
  fi
  echo "$2"
  exit 0
}
