// A finding of loc check: what every check makes, and the row of the check table it belongs to.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <optional>
#include <string>

#include "check/CheckTable.h"

namespace loc_tool {

// A finding's row of the check table. Made from a CheckId, or from a check's name (implicitly,
// so that code may name the check as the findings write it); a name that the table does not
// have throws std::logic_error, a mistake of the code and never of the files checked.
class CheckRef {
 public:
  CheckRef(CheckId id) : mId(id) {}  // NOLINT(google-explicit-constructor): a row is a check
  CheckRef(const char* name);        // NOLINT(google-explicit-constructor)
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
  Severity severity = Severity::kWarning;  // the row's, unless the finding is of the other kind
  CheckRef check = CheckId::kHighByte;
  std::optional<KQ_TString> key;  // the entry concerned, if any
  std::string message;            // UTF-8: what the library does, and what to write instead
};

}  // namespace loc_tool
