"""Writes a Debian symbols file from the exported symbols of one library (mangled, one a line on
the standard input). Used by scripts/abi-baseline.sh.
Usage: abi-symbols.py SONAME VERSION SYMBOLS_FILE"""
import re
import subprocess
import sys

soname, version, path = sys.argv[1:4]
mangled = [line.strip() for line in sys.stdin if line.strip()]
demangled = subprocess.run(["c++filt"], input="\n".join(mangled) + "\n", capture_output=True,
                           text=True, check=True).stdout.splitlines()

# The version each symbol first appeared in, from the file as it is.
known = {}
try:
    with open(path, encoding="utf-8") as existing:
        for line in existing:
            match = re.match(r'^ (\([^)]*\))?"?(.+?)"? (\S+)$', line.rstrip("\n"))
            if match:
                known[match.group(2)] = match.group(3)
except FileNotFoundError:
    pass

# Members of the standard library instantiated in ours: present or not as the optimiser decides.
STD = r"^([A-Za-z_]+\*? )?(std|__gnu_cxx)::"  # with a return type of one word, as c++filt writes it
std = re.compile(STD)
package = soname.replace(".so.", "")  # libkqtypes.so.1: libkqtypes1
lines = []
for raw, name in zip(mangled, demangled):
    if std.match(name):
        continue
    if raw == name:  # a C symbol
        entry = f"{raw}@Base"
        lines.append(f" {entry} {known.get(entry, version)}")
    else:
        entry = f"{name}@Base"
        lines.append(f' (c++)"{entry}" {known.get(entry, version)}')
minimum = min([version] + [v for v in known.values()], key=lambda v: [int(p) for p in re.findall(r"\d+", v)])
with open(path, "w", encoding="utf-8") as out:
    out.write(f"{soname} {package} #MINVER#\n")
    out.write(f'* Build-Depends-Package: liblocalization-dev\n')
    out.write(f' (c++|regex|optional)"{STD}" {minimum}\n')
    for line in sorted(set(lines)):
        out.write(line + "\n")
