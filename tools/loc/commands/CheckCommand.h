// The check command of loc: its options, and its report as compiler-style lines and a coverage
// table, or as one JSON object.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "check/CheckFormats.h"
#include "check/Checks.h"
#include "check/Reports.h"
#include "common/Options.h"
#include "common/Setup.h"

namespace loc_tool {

// Adds the check command and its own options to `app`; they are written to `options`.
CLI::App* AddCheckCommand(CLI::App& app, Options& options);

// Checks the databases of the directory (every one, or the --db ones) and writes the report to
// `out`, or to the file of -o. Returns the exit status: 1 when an error was found that no
// baseline lists, or such a warning with --werror, or when a file cannot be written; 0
// otherwise. Throws UsageError for a request that cannot be checked.
int RunCheck(const Setup& setup, const Options& options, std::ostream& out);

// The check table as one line per check: name, default severity, summary.
void WriteCheckList(std::ostream& out);

}  // namespace loc_tool
