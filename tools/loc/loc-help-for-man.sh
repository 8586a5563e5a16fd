#!/bin/sh
# Prints the help of loc and of each of its commands as one text that help2man turns into the
# manual page: the usage lines of all commands form the synopsis, the tool's options the OPTIONS
# section, and the commands with their own arguments and options a COMMANDS section.
# Usage: loc-help-for-man.sh LOC --help | --version
set -eu
loc=$1
if [ "$2" = "--version" ]; then
  exec "$loc" --version
fi
help=$("$loc" --help)
# The commands: the names listed under the "Subcommands:" (or "Commands:") heading.
commands=$(printf '%s\n' "$help" | awk '
  /^(Sub)?[Cc]ommands:$/ { listing = 1; next }
  listing && /^$/ { listing = 0 }
  listing && /^  [^ -]/ { print $1 }')

# Description and usage lines, the commands' usages as "or:" lines.
printf '%s\n' "$help" | awk '/^Usage:/ { exit } { print }'
printf '%s\n' "$help" | grep '^Usage:'
for command in $commands; do
  "$loc" "$command" --help | sed -n 's/^Usage: /   or: /p'
done
echo
# The tool's options and the list of commands.
printf '%s\n' "$help" | awk '
  /^Usage:/ { body = 1; next }
  !body { next }
  /^(Sub)?[Cc]ommands:$/ { print "*Commands*"; next }
  { print }'
# Each command with arguments or options of its own: a sub-section of its name holding them
# (the "Positionals:" and "Options:" headings dropped so that they stay in this section; the
# description is in the list of commands already).
for command in $commands; do
  "$loc" "$command" --help | awk -v command="$command" '
    NR == 1 || /^Usage:/ || /^(Positionals|Options):$/ || /^  -h,--help / || /^$/ { next }
    !shown { print ""; print command ":"; shown = 1 }
    { print }'
done
