// The one way a check reports a finding.
#include "check/Finding.h"

#include <stdexcept>
#include <utility>

namespace loc_tool {

// Looks up the check's table row for the severity and appends one Diagnostic to the caller's list;
// whole-file findings take the same path, with a fixed position and no key.
void FindingSink::Report(CheckId check, const std::string& file, int64_t line, int64_t column,
                         std::optional<KQ_TString> key, std::string message,
                         FindingGrade grade) const {
  const CheckInfo& row = InfoOf(check);
  // Must come before the severity is chosen, which dereferences the optional otherKind; on a throw
  // nothing is appended.
  if (grade == FindingGrade::kOther && !row.otherKind) {
    throw std::logic_error(std::string("the check ") + row.name + " has findings of one kind");
  }
  const Severity severity = grade == FindingGrade::kOther ? *row.otherKind : row.severity;
  mOut->push_back(
      Diagnostic{file, line, column, severity, check, std::move(key), std::move(message)});
}

void FindingSink::ReportFile(CheckId check, const std::string& file, std::string message,
                             FindingGrade grade) const {
  Report(check, file, 1, 1, std::nullopt, std::move(message), grade);
}

}  // namespace loc_tool
