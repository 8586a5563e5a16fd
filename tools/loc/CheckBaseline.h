// The baseline of loc check: the findings that a project has accepted, written to a file by
// --write-baseline and left out of later reports by --baseline, so that only new findings count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Checks.h"

namespace loc_tool {

// A finding as the baseline keeps it: what stays the same when lines are added above it. Its
// strings are canonical JSON strings (ASCII, as JsonString writes them), so that two entries are
// the same finding exactly when their fields are equal.
struct BaselineEntry {
  std::string file;
  std::string check;
  std::string key;  // "null" for a finding about no entry
  std::string message;

  bool operator<(const BaselineEntry& other) const;
  bool operator==(const BaselineEntry& other) const;
};

// The part of a message that identifies a finding: the message with the number after "line ",
// "lines " or "column " written as '#'. Choice: other numbers stay, for they say what the
// mistake is (the placeholder {1}, the byte 0xC3, 3 cut entries), and a different mistake of
// the same check and entry is a new finding.
std::string StableMessage(const std::string& message);

// The baseline entry of `d`.
BaselineEntry BaselineEntryOf(const Diagnostic& d);

// The baseline file of `diagnostics`: one JSON object, with one finding a line, sorted, so that
// the file diffs well.
std::string WriteBaseline(const std::vector<Diagnostic>& diagnostics);

// Reads a baseline file's content. Throws UsageError naming `name` and the line for a file that
// is no baseline.
std::vector<BaselineEntry> ReadBaseline(const std::string& content, const std::string& name);

// Leaves out of `report` the findings that `baseline` lists, each entry taking one finding (so
// that a finding made twice needs two entries). Returns the entries that took none: the findings
// fixed since the baseline was written, sorted.
struct BaselineResult {
  int64_t suppressed = 0;
  std::vector<BaselineEntry> fixed;
};
BaselineResult ApplyBaseline(CheckReport& report, const std::vector<BaselineEntry>& baseline);

}  // namespace loc_tool
