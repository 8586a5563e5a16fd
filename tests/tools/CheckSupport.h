// What the in-process tests of loc check share: a report's findings as rows of a table, and the
// report as text for a failure's message.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

#include "check/Checks.h"

namespace checktest {

// A finding as the tables give it: file, line, column, check, 'E' for an error or 'W'.
using Finding = std::tuple<std::string, int32_t, int32_t, std::string, char>;

inline std::multiset<Finding> FindingsOf(const loc_tool::CheckReport& report) {
  std::multiset<Finding> findings;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    findings.emplace(d.file, d.line, d.column, d.check.Name(),
                     d.severity == loc_tool::Severity::kError ? 'E' : 'W');
  }
  return findings;
}

inline std::string Describe(const loc_tool::CheckReport& report) {
  std::string text;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    text += d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
            d.message + " [" + d.check.Name() + "]\n";
  }
  return text;
}

}  // namespace checktest
