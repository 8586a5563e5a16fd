// What the in-process tests of loc check share: a report's findings as rows of a table, the
// report as text for a failure's message, checks and severities printed by name, and text in
// UTF-16 bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "check/CheckTable.h"
#include "check/Checks.h"

namespace loc_tool {

// How GoogleTest shows a check and a severity in a failure's message: by name.
inline void PrintTo(CheckId id, std::ostream* out) { *out << InfoOf(id).name; }
inline void PrintTo(Severity severity, std::ostream* out) { *out << SeverityName(severity); }

}  // namespace loc_tool

namespace checktest {

// A finding as the tables give it: file, line, column, check, 'E' for an error or 'W'.
using Finding = std::tuple<std::string, int32_t, int32_t, loc_tool::CheckId, char>;

inline std::multiset<Finding> FindingsOf(const loc_tool::CheckReport& report) {
  std::multiset<Finding> findings;
  for (const loc_tool::Diagnostic& d : report.diagnostics) {
    findings.emplace(d.file, d.line, d.column, d.check.Id(),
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

// The bytes of `text` (ASCII) in UTF-16 little-endian, after a byte-order mark if `bom`.
inline std::string Utf16Le(const std::string& text, bool bom) {
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

}  // namespace checktest
