#!/usr/bin/env python3
"""loc check --format sarif, validated against the SARIF 2.1.0 JSON schema.

Usage: sarif_validate.py LOC SCHEMA MISTAKES_DIR CLEAN_DIR

For the planted-mistakes example and for a clean database: the log is valid against the schema
(data/sarif-schema-2.1.0.json, OASIS's schema as published with the standard, errata 01), and
says what `loc check --format json` says: one result per finding, with its check, level, message,
file, line and column, and one rule per row of the check table. Exits 77 (skipped) where
python3-jsonschema is missing outside CI.
"""

import json
import os
import subprocess
import sys

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(loc, directory, form):
    done = subprocess.run([loc, "check", "--dir", directory, "--format", form],
                          capture_output=True, text=True)
    if done.returncode not in (0, 1) or done.stderr:
        fail("loc check --dir %s --format %s: exit %d, %s" % (directory, form, done.returncode,
                                                              done.stderr))
    return json.loads(done.stdout)


def repository_prefix(directory):
    """The directory relative to the repository root above it, with a '/', as the log names it."""
    absolute = os.path.realpath(directory)
    at = absolute
    while True:
        if os.path.exists(os.path.join(at, ".git")):
            relative = os.path.relpath(absolute, at)
            return "" if relative == "." else relative + "/"
        if os.path.dirname(at) == at:
            return ""
        at = os.path.dirname(at)


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    loc, schema_path, mistakes, clean = sys.argv[1:]
    try:
        import jsonschema
    except ImportError:
        if os.environ.get("CI"):
            fail("python3-jsonschema is missing in CI: scripts/deps.sh lists it")
        print("python3-jsonschema is not installed: the SARIF log is not validated")
        return SKIP
    with open(schema_path) as f:
        schema = json.load(f)
    validator = jsonschema.Draft4Validator(schema, format_checker=jsonschema.FormatChecker())
    checks = subprocess.run([loc, "check", "--list-checks"], capture_output=True,
                            text=True).stdout.splitlines()
    rule_ids = [line.split()[0] for line in checks]

    for directory, want_results in ((mistakes, True), (clean, False)):
        log = run(loc, directory, "sarif")
        errors = sorted(validator.iter_errors(log), key=lambda e: list(e.path))
        if errors:
            fail("%s: not valid SARIF 2.1.0: %s at %s" % (directory, errors[0].message,
                                                           list(errors[0].path)))
        report = run(loc, directory, "json")
        if len(log["runs"]) != 1:
            fail("%d runs" % len(log["runs"]))
        run_ = log["runs"][0]
        driver = run_["tool"]["driver"]
        if driver["name"] != "loc" or not driver.get("version"):
            fail("the tool is %r" % driver)
        if [r["id"] for r in driver["rules"]] != rule_ids:
            fail("the rules are not the check table")
        results = run_["results"]
        if bool(results) != want_results or len(results) != len(report["diagnostics"]):
            fail("%s: %d results for %d findings" % (directory, len(results),
                                                     len(report["diagnostics"])))
        prefix = repository_prefix(directory)
        for result, d in zip(results, report["diagnostics"]):
            place = result["locations"][0]["physicalLocation"]
            got = (result["ruleId"], driver["rules"][result["ruleIndex"]]["id"], result["level"],
                   result["message"]["text"], place["artifactLocation"]["uri"],
                   place["region"]["startLine"], place["region"]["startColumn"])
            want = (d["check"], d["check"], d["severity"], d["message"], prefix + d["file"],
                    d["line"], d["column"])
            if got != want:
                fail("%s: result %r, finding %r" % (directory, got, want))
    print("SARIF valid for the mistakes (%d results) and a clean database" % len(
        run(loc, mistakes, "sarif")["runs"][0]["results"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
