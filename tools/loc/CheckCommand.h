// The check command of loc: its options, and its report as compiler-style lines and a coverage
// table, or as one JSON object.
#pragma once

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "Checks.h"

namespace loc_tool {

struct CheckCommandOptions {
  std::vector<std::string> locales;
  std::string baseLocale = "en";
  std::string format = "text";
  bool werror = false;
  bool listMissing = false;
};

// Adds the check command and its own options to `app`; the options are written to `options`.
CLI::App* AddCheckCommand(CLI::App& app, CheckCommandOptions& options);

// The database directory of the command: `dir` when given and present, otherwise
// `root`/dat/locale/ when `root` is given (the library's own order). Throws CheckUsageError when
// neither is given, or when the chosen directory does not exist.
std::string CheckDirectory(const std::string* dir, const std::string* root);

// Checks the databases of `directory` (every one, or `databases`) and writes the report to
// `out`. Returns the exit status: 1 when an error was found, or a warning with werror; 0
// otherwise. Throws CheckUsageError for a request that cannot be checked.
int RunCheck(const std::string& directory, const std::vector<std::string>& databases,
             const CheckCommandOptions& options, std::ostream& out);

// The report as text: one "FILE:LINE:COLUMN: error|warning: MESSAGE [CHECK]" line per
// diagnostic, the coverage table, the missing keys when `listMissing`, and the counts.
void WriteCheckText(std::ostream& out, const CheckReport& report, bool listMissing);

// The report as one ASCII JSON object: "diagnostics", "coverage" (with "missing_keys" when
// `listMissing`), "errors" and "warnings".
void WriteCheckJson(std::ostream& out, const CheckReport& report, bool listMissing);

}  // namespace loc_tool
