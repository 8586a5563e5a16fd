// The check command of loc: its options, and its report as compiler-style lines and a coverage
// table, or as one JSON object.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "Checks.h"
#include "Options.h"
#include "Setup.h"

namespace loc_tool {

// Adds the check command and its own options to `app`; they are written to `options`.
CLI::App* AddCheckCommand(CLI::App& app, Options& options);

// Checks the databases of the directory (every one, or the --db ones) and writes the report to
// `out`. Returns the exit status: 1 when an error was found, or a warning with --werror; 0
// otherwise. Throws UsageError for a request that cannot be checked.
int RunCheck(const Setup& setup, const Options& options, std::ostream& out);

// The check table as one line per check: name, default severity, summary.
void WriteCheckList(std::ostream& out);

// The report as text: one "FILE:LINE:COLUMN: error|warning: MESSAGE [CHECK]" line per
// diagnostic, the coverage table, the missing and the unchanged keys when `listMissing`, and
// the counts.
void WriteCheckText(std::ostream& out, const CheckReport& report, bool listMissing);

// The report as one ASCII JSON object: "diagnostics", "coverage" (with "missing_keys" and
// "unchanged_keys" when `listMissing`), "errors" and "warnings".
void WriteCheckJson(std::ostream& out, const CheckReport& report, bool listMissing);

}  // namespace loc_tool
