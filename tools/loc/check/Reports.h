// The report forms of loc check, in one table: what --format accepts, what its help says, and
// what writes each form.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "check/CheckFormats.h"
#include "check/Checks.h"
#include "check/FileSet.h"

namespace loc_tool {

// What a report form may show: the report, the files checked (for their lines), where they are,
// what a baseline left out (null without one), whether to list the missing keys, and the tool's
// version.
struct ReportInput {
  const CheckReport& report;
  const FileSet& files;
  const ReportPlace& place;
  const BaselineSummary* baseline;
  bool listMissing;
  std::string version;
};

struct ReportFormat {
  const char* name;  // as --format names it
  const char* help;  // for --help: what the form is, after its name
  void (*write)(std::ostream& out, const ReportInput& input);
};

// Every form, the default (text) first.
const std::vector<ReportFormat>& ReportFormats();

// The form named `name`, or null.
const ReportFormat* FindReportFormat(const std::string& name);

// The names of the forms, in table order.
std::vector<std::string> ReportFormatNames();

// The help of --format: "text (default), json, sarif (SARIF 2.1.0), ...".
std::string ReportFormatsHelp();

// The report as text: one "FILE:LINE:COLUMN: error|warning: MESSAGE [CHECK]" line per
// diagnostic, the coverage table, the missing and the unchanged keys when `listMissing`, the
// findings of the baseline that are fixed (with one), and the counts.
void WriteCheckText(std::ostream& out, const CheckReport& report, bool listMissing,
                    const BaselineSummary* baseline = nullptr);

// The report as one ASCII JSON object: "diagnostics", "coverage" (with "missing_keys" and
// "unchanged_keys" when `listMissing`), "errors" and "warnings"; with a baseline, "baselined"
// (the findings it left out) and "fixed" (its entries that no finding matched).
void WriteCheckJson(std::ostream& out, const CheckReport& report, bool listMissing,
                    const BaselineSummary* baseline = nullptr);

}  // namespace loc_tool
