// A finding of loc check: what every check makes, the row of the check table it belongs to, and
// the one way a check reports one.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/CheckTable.h"

namespace loc_tool {

// A finding's row of the check table.
class CheckRef {
 public:
  CheckRef(CheckId id) : mId(id) {}  // NOLINT(google-explicit-constructor): a row is a check
  CheckId Id() const { return mId; }
  const CheckInfo& Info() const { return InfoOf(mId); }
  const char* Name() const { return Info().name; }
  bool operator==(CheckId id) const { return mId == id; }

 private:
  CheckId mId;
};

// One finding, at a byte of a file: a whole-file finding stands at line 1, column 1, one about an
// entry at the first byte of its key unless it names another byte.
struct Diagnostic {
  std::string file;  // the file name, relative to the database directory
  int64_t line = 1;
  int64_t column = 1;                      // in bytes, from 1
  Severity severity = Severity::kWarning;  // its row's, or its row's otherKind (FindingSink)
  CheckRef check = CheckId::kHighByte;
  std::optional<KQ_TString> key;  // the entry concerned, if any
  std::string message;            // UTF-8: what the library does, and what to write instead
};

// Which of its row's severities a finding takes: the row's own, or, for the findings that the
// row's summary names apart, the row's otherKind.
enum class FindingGrade { kUsual, kOther };

// Where the checks report their findings, into a list of the caller's: the severity of each
// comes from its check's row, never from the place that reports it.
class FindingSink {
 public:
  explicit FindingSink(std::vector<Diagnostic>& out) : mOut(&out) {}

  // A finding of `check` at `line` and `column` of `file`, about the entry of `key` if given.
  // Throws std::logic_error for FindingGrade::kOther of a row without an otherKind, a mistake of
  // the code and never of the files checked.
  void Report(CheckId check, const std::string& file, int64_t line, int64_t column,
              std::optional<KQ_TString> key, std::string message,
              FindingGrade grade = FindingGrade::kUsual) const;

  // A finding about the whole of `file`: at line 1, column 1, about no entry.
  void ReportFile(CheckId check, const std::string& file, std::string message,
                  FindingGrade grade = FindingGrade::kUsual) const;

 private:
  std::vector<Diagnostic>* mOut;
};

}  // namespace loc_tool
