// The baseline of loc check: the findings that a project has accepted, written to a file by
// --write-baseline and left out of later reports by --baseline, so that only new findings count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/Checks.h"

namespace loc_tool {

struct ReportPlace;  // CheckFormats.h

// A finding as the baseline keeps it: what stays the same when lines are added above it, when
// other files and databases come and go, when commits are rewritten and texts edited elsewhere.
// Its strings are canonical JSON strings (ASCII, as JsonString writes them). Two entries are the
// same finding exactly when their file, check, key and kind are equal; the message is kept for
// people.
struct BaselineEntry {
  std::string file;  // relative to the database directory, however the command line named it
  std::string check;
  std::string key;  // "null" for a finding about no entry
  std::string message;
  std::string kind;  // FindingKind(message)

  bool operator<(const BaselineEntry& other) const;
  bool operator==(const BaselineEntry& other) const;
};

// What kind of finding a message (a canonical JSON string) tells of, for the check and entry it
// names: the message's own words, with each quoted span (a key, a text, a file, a commit's
// summary) written "", each parenthesized span (a list of databases, a count of files, a commit's
// date) (), and each other word that holds a digit or is a commit id (7 or more hex digits)
// written #; a placeholder {N}, a byte 0xNN and a code point U+XXXX stay, for they say what the
// mistake is. Choice: the kind, not the message, so that one finding stays one finding while what
// it quotes or counts changes.
std::string FindingKind(const std::string& message);

// The part of a message that identifies a finding: the message with the number after "line ",
// "lines " or "column " written as '#'. Choice: other numbers stay, for they say what the
// mistake is (the placeholder {1}, the byte 0xC3, 3 cut entries), and a different mistake of
// the same check and entry is a new finding.
std::string StableMessage(const std::string& message);

// The baseline entry of `d`, of a report on the directory of `place`.
BaselineEntry BaselineEntryOf(const Diagnostic& d, const ReportPlace& place);

// The baseline file of `diagnostics`: one JSON object, with one finding a line, sorted, so that
// the file diffs well.
std::string WriteBaseline(const std::vector<Diagnostic>& diagnostics, const ReportPlace& place);

// Reads a baseline file's content. Throws CheckInputError naming `name` and the line for a file
// that is no baseline.
std::vector<BaselineEntry> ReadBaseline(const std::string& content, const std::string& name);

// Leaves out of `report` the findings that `baseline` lists, each entry taking one finding (so
// that a finding made twice needs two entries). Returns the entries that took none: the findings
// fixed since the baseline was written, sorted.
struct BaselineResult {
  int64_t suppressed = 0;
  std::vector<BaselineEntry> fixed;
};
BaselineResult ApplyBaseline(CheckReport& report, const std::vector<BaselineEntry>& baseline,
                             const ReportPlace& place);

// Whether some entry of `baseline` names a database file of the directory of `place`, or none
// names a database file at all (it lists findings of the sources alone): a baseline written for
// another directory names only files of that one, and leaves nothing out.
bool NamesAFileOf(const std::vector<BaselineEntry>& baseline, const ReportPlace& place);

}  // namespace loc_tool
