#!/usr/bin/env python3
"""Runs the transcripts of a page (the README, or a page under docs/) against the built loc tool,
so that the page cannot drift.

A transcript is an indented block (four spaces) of lines `$ COMMAND` each followed by the lines
of its output, up to the next command or the end of the block (a line that is neither blank nor
indented; blank lines inside the block belong to the output, blank lines at its end do not).
Every command of the page runs in order, in bash, from the top of the checkout, with a
directory holding a `loc` link to the built tool first on PATH; later commands see the files
that earlier ones wrote. `$?` in a command is the exit status of the command before it.

/tmp/ in a command stands for a fresh directory of this run, so that concurrent runs do not
collide; the directory is written back as /tmp in the output that is compared.

What is compared: a transcript shows what a terminal shows, the standard error stream among
the standard output, and no exit status. The standard output is compared exactly, line by line
and in order; the lines of the standard error stream must be in the transcript too, in their
own order, but may stand anywhere among those of the output, since the order between the two
streams depends on their buffering. Every mismatch is reported with the command, the expected
and the actual output; the exit status is 1 after any mismatch.

Each page runs on its own, in a fresh directory: a page's commands see the files that its own
earlier commands wrote, never those of another page.

Usage: readme_transcripts.py LOC PAGE [SOURCE_DIR]
"""

import os
import shutil
import subprocess
import sys
import tempfile


def transcripts(page):
    """The (line number, command, expected output lines) of every transcript, in order."""
    lines = page.split("\n")
    found = []
    current = None  # [line number, command, output lines] of the command being read
    in_block = False
    previous_blank = True
    for number, line in enumerate(lines, start=1):
        indented = line.startswith("    ")
        blank = line.strip() == ""
        # An indented block starts after a blank line and ends at a line that is not indented.
        if not in_block:
            in_block = indented and previous_blank
        elif not blank and not indented:
            in_block = False
        if not in_block:
            if current:
                found.append(current)
                current = None
            previous_blank = blank
            continue
        text = line[4:] if indented else ""
        if text.startswith("$ "):
            if current:
                found.append(current)
            current = [number, text[2:], []]
        elif current:
            current[2].append(text)
        previous_blank = blank
    if current:
        found.append(current)
    for entry in found:  # blank lines that end a block are not output
        while entry[2] and entry[2][-1] == "":
            entry[2].pop()
    return found


def is_interleaving(expected, out, err):
    """True when `expected` is `out` and `err` merged, each in its own order."""
    n, m = len(out), len(err)
    if len(expected) != n + m:
        return False
    # reachable[j]: the first i + j expected lines can be i of out and j of err.
    reachable = [True] + [False] * m
    for j in range(1, m + 1):
        reachable[j] = reachable[j - 1] and err[j - 1] == expected[j - 1]
    for i in range(1, n + 1):
        reachable[0] = reachable[0] and out[i - 1] == expected[i - 1]
        for j in range(1, m + 1):
            line = expected[i + j - 1]
            reachable[j] = (reachable[j] and out[i - 1] == line) or (
                reachable[j - 1] and err[j - 1] == line)
    return reachable[m]


def lines_of(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write(__doc__.split("\n\n")[-1] + "\n")
        return 2
    loc = os.path.abspath(sys.argv[1])
    page_path = sys.argv[2]
    source_dir = sys.argv[3] if len(sys.argv) == 4 else os.path.dirname(os.path.abspath(page_path))
    with open(page_path, encoding="utf-8") as page:
        found = transcripts(page.read())
    if not found:
        print(f"no transcript in {page_path}")
        return 1

    scratch = tempfile.mkdtemp(prefix="loc-transcripts-")
    try:
        bin_dir = os.path.join(scratch, "bin")
        tmp_dir = os.path.join(scratch, "tmp")
        os.mkdir(bin_dir)
        os.mkdir(tmp_dir)
        os.symlink(loc, os.path.join(bin_dir, "loc"))
        env = dict(os.environ)
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
        failures = 0
        status = 0
        for number, command, expected in found:
            run = command.replace("/tmp/", tmp_dir + "/")
            # "(exit N)" gives the command the exit status of the one before it as $?.
            result = subprocess.run(["bash", "-c", f"(exit {status}); {run}"], cwd=source_dir,
                                    env=env, stdin=subprocess.DEVNULL, capture_output=True)
            status = result.returncode
            out = lines_of(result.stdout.decode("utf-8", "replace").replace(tmp_dir, "/tmp"))
            err = lines_of(result.stderr.decode("utf-8", "replace").replace(tmp_dir, "/tmp"))
            if not is_interleaving(expected, out, err):
                failures += 1
                print(f"{page_path}:{number}: $ {command}")
                print("  expected:")
                print("".join(f"    {line}\n" for line in expected), end="")
                print("  standard output:")
                print("".join(f"    {line}\n" for line in out), end="")
                print("  standard error:")
                print("".join(f"    {line}\n" for line in err), end="")
        if failures:
            print(f"{failures} of {len(found)} commands of {page_path} do not give their transcript")
            return 1
        print(f"all {len(found)} commands of {page_path} give their transcript")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
