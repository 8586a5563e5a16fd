// The table of the checks of loc check: every check's id, its default severity and its one-line
// summary, in one place. The findings, --list-checks, --disable, the JSON output, the tests and
// the list in docs/check.md all come from it; a new check is a new row here and its code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loc_tool {

// An error: the user will see something broken. A warning: probably a mistake, but a correct
// text can look like this.
enum class Severity { kError, kWarning };

// One row of the table per check, in the order of the table.
enum class CheckId : uint8_t {
  // The bytes and lines of a file.
  kHighByte,
  kEncoding,
  kBom,
  kBadEscape,
  kUnknownEscape,
  kKeyBackslash,
  kKeyWhitespace,
  kContinuation,
  kSwallowedEntry,
  kSplitText,
  kLostEntry,
  kDuplicateKey,
  kBadSuppression,
  // Texts as ICU reads them.
  kPatternSyntax,
  kQuotedPlaceholder,
  kDoubledApostrophe,
  kNamedArgument,
  kTooDeep,
  kUnknownType,
  kUnknownStyle,
  kPluralKeyword,
  kPluralMissingCategory,
  kSelectKeyword,
  kFullwidthSyntax,
  kPluralNoNumber,
  kMojibake,
  // A translation against its base text.
  kPlaceholderMismatch,
  kEmptyTranslation,
  kTrailingBlank,
  kLeadingBlank,
  kNumberStyle,
  kMarkup,
  kStaleKey,
  kNearMissKey,
  // The files of a database.
  kUnreadFile,
  kMisnamedFile,
  kOrphanFile,
  kBrokenLink,
  // Keys against the C++ sources (--sources).
  kUndefinedKey,
  kUnusedKey,
  // The history of the files (loc check --history).
  kOutdatedTranslation,
};

struct CheckInfo {
  CheckId id;
  const char* name;   // as findings, --disable and the ignore comments write it
  Severity severity;  // of its findings, but those of its other kind
  const char* summary;
  // Set for a check some of whose findings are of another severity, those that the summary names
  // in parentheses (a pattern-syntax error is a warning where the text has no numbered
  // placeholder): the severity of those findings.
  std::optional<Severity> otherKind = std::nullopt;
};

// Every row, in the order of the table.
const std::vector<CheckInfo>& AllChecks();

// The row of `id`.
const CheckInfo& InfoOf(CheckId id);

// The check named `name`, or none when no check has that name: how the names that people write
// (--disable, the ignore comments) are read.
std::optional<CheckId> CheckNamed(const std::string& name);

// "error" or "warning".
const char* SeverityName(Severity severity);

}  // namespace loc_tool
