// The table of the checks of loc check.
#include "check/CheckTable.h"

#include <stdexcept>

namespace loc_tool {

namespace {

// Short names that keep each row of MakeTable compact. A row gives one as its severity and may
// give the other as its last field: pattern-syntax is E with W at the end, an error by default
// whose findings are warnings where the text has no numbered placeholder, while quoted-placeholder
// goes the other way, W with E at the end.
constexpr Severity E = Severity::kError;
constexpr Severity W = Severity::kWarning;

// A row: the id, the name, the severity, the summary, and for a check of two kinds of findings
// the severity of the kind that the summary's parentheses name.
std::vector<CheckInfo> MakeTable() {
  // Each row fills CheckInfo by position, so the order of its fields matters: id, name, severity,
  // summary, otherKind. A row that stops after the summary gets nullopt for otherKind from the
  // default in the struct, which means that all its findings have one severity. The place of a row
  // must equal the value of its id: kHighByte is 0 and comes first, kEncoding is 1, kBom is 2.
  // Adjacent literals of a summary are joined with nothing between them, so a piece that ends
  // within a sentence needs its own trailing blank.
  return {
      {CheckId::kHighByte, "high-byte", E,
       "a byte outside ASCII cuts a key or a text (a warning between entries, and once per file "
       "for a UTF-8 file)",
       W},
      {CheckId::kEncoding, "encoding", E,
       "a file in UTF-16, or one in Windows-1252 whose characters cut several entries: one "
       "finding for the file, with the command that converts it"},
      {CheckId::kBom, "bom", W, "the file starts with a UTF-8 byte-order mark"},
      {CheckId::kBadEscape, "bad-escape", E, "a \\u escape without four hex digits"},
      {CheckId::kUnknownEscape, "unknown-escape", W,
       "a backslash before a letter or digit that the library drops"},
      {CheckId::kKeyBackslash, "key-backslash", W, "a key keeps a backslash"},
      {CheckId::kKeyWhitespace, "key-whitespace", W,
       "a blank or control character splits what looks like one key"},
      {CheckId::kContinuation, "continuation", W,
       "a line end that does not continue the text, or a continued line that looks like a "
       "comment"},
      {CheckId::kSwallowedEntry, "swallowed-entry", E,
       "a continued line that starts with the key of an entry of its own, which the text above "
       "takes in (a warning where no other file has that key)",
       W},
      {CheckId::kSplitText, "split-text", E,
       "a base text that lost a line's backslash, whose next line became an entry that the "
       "translations show as part of it (a warning where it only reads as part of it)",
       W},
      {CheckId::kLostEntry, "lost-entry", E, "the file ends in a key without a text or a line end"},
      {CheckId::kDuplicateKey, "duplicate-key", W, "a key given a text twice in one file"},
      {CheckId::kBadSuppression, "bad-suppression", W,
       "a loc-check: ignore comment that names no check"},
      {CheckId::kPatternSyntax, "pattern-syntax", E,
       "a text that ICU cannot parse as a pattern (a warning where it has no numbered "
       "placeholder)",
       W},
      {CheckId::kQuotedPlaceholder, "quoted-placeholder", W,
       "an apostrophe quotes a placeholder, or the rest of the text (an error where it hides a "
       "placeholder to the end)",
       E},
      {CheckId::kDoubledApostrophe, "doubled-apostrophe", W,
       "'' in a text without arguments, which the library shows as written"},
      {CheckId::kNamedArgument, "named-argument", E,
       "a named argument, which the library never fills (a warning where the text has no numbered "
       "placeholder, in which a bare {name} is text)",
       W},
      {CheckId::kTooDeep, "too-deep", E,
       "braces nested deeper than the library formats (a warning where the text has no numbered "
       "placeholder)",
       W},
      {CheckId::kUnknownType, "unknown-type", E, "an argument type that ICU does not know"},
      {CheckId::kUnknownStyle, "unknown-style", E,
       "a style that is no style, pattern or skeleton of its type, or a misspelt style word"},
      {CheckId::kPluralKeyword, "plural-keyword", W,
       "a plural keyword that the locale's rules never choose"},
      {CheckId::kPluralMissingCategory, "plural-missing-category", W,
       "a plural without a branch for a category that the locale's rules give a number below "
       "1,000,000"},
      {CheckId::kSelectKeyword, "select-keyword", W,
       "a select keyword that the base text's select does not have, in place of one that it has"},
      {CheckId::kFullwidthSyntax, "fullwidth-syntax", W,
       "fullwidth braces or digits where the base text has a placeholder"},
      {CheckId::kPluralNoNumber, "plural-no-number", W,
       "a plural branch that shows no number (#) for a category that the locale's rules give "
       "several numbers (one for 1, 21, 31 ...)"},
      {CheckId::kMojibake, "mojibake", E,
       "UTF-8 read as Latin-1 or Windows-1252 on its way into the file (\u00c3\u00a9 for "
       "\u00e9)"},
      {CheckId::kPlaceholderMismatch, "placeholder-mismatch", E,
       "a translation's argument that the base text lacks, drops or shows as another kind of value "
       "(a warning where it may still show)",
       W},
      {CheckId::kEmptyTranslation, "empty-translation", W,
       "an empty translation of a text that is not empty"},
      {CheckId::kTrailingBlank, "trailing-blank", W,
       "a translation ends in blanks where its base text does not, or the reverse"},
      {CheckId::kLeadingBlank, "leading-blank", W,
       "a translation starts with blanks where its base text does not, or the reverse"},
      {CheckId::kNumberStyle, "number-style", E,
       "a number shown as a percent on one side only (a warning for a currency on one side "
       "only)",
       W},
      {CheckId::kMarkup, "markup", W,
       "a translation whose tags are not those of its base text, or whose tag lost a quote or "
       "its '>'"},
      {CheckId::kStaleKey, "stale-key", W,
       "a translated key that the base file does not have (not one that two translations or more "
       "but fewer than half carry, as a locale's own data)"},
      {CheckId::kNearMissKey, "near-miss-key", W,
       "a translated key that the base file lacks, one edit from a base key that the file lacks"},
      {CheckId::kUnreadFile, "unread-file", W, "a file that en_US never reads"},
      {CheckId::kMisnamedFile, "misnamed-file", W,
       "a file whose locale suffix loading never builds"},
      {CheckId::kOrphanFile, "orphan-file", W, "a translation without its base file"},
      {CheckId::kBrokenLink, "broken-link", W,
       "a file name that is a symbolic link to no file (dangling, or a loop)"},
      {CheckId::kUndefinedKey, "undefined-key", E,
       "a source passes Translate a literal key that no checked base file has"},
      {CheckId::kUnusedKey, "unused-key", W,
       "a base key that no source uses (reported only with --sources)"},
      {CheckId::kOutdatedTranslation, "outdated-translation", W,
       "with --history: a translation whose base text changed after it was written"},
  };
}

}  // namespace

// Builds the table on the first call and hands out the same vector afterwards, so references and
// pointers to its rows stay good until the static is destroyed at program exit. The language lets
// one thread initialize a local static while others wait, so a first call from several threads at
// once needs no lock here.
const std::vector<CheckInfo>& AllChecks() {
  static const std::vector<CheckInfo> sTable = [] {
    // The rows are checked while they are still local: if the check throws, sTable stays
    // uninitialized, no caller gets a table out of order, and the next call tries again.
    std::vector<CheckInfo> table = MakeTable();
    // The rows stand in the order of CheckId, so that InfoOf indexes them.
    for (size_t i = 0; i < table.size(); ++i) {
      // Stops a row that was added, moved or left out without the same change to the enum. With
      // the rows of kEncoding and kBom swapped, row 1 would hold id 2 and this throws; without the
      // check, InfoOf would return the row of another check. Rows absent at the very end shift
      // nothing, so this loop does not notice them.
      if (static_cast<size_t>(table[i].id) != i) throw std::logic_error("check table out of order");
    }
    return table;
  }();
  return sTable;
}

// Uses the id as an index, which holds because AllChecks has compared each row with its place:
// kBom has the value 2 and gets the third row. An id beyond the last row makes at() throw
// std::out_of_range instead of reading past the vector.
const CheckInfo& InfoOf(CheckId id) { return AllChecks().at(static_cast<size_t>(id)); }

// Searches the rows from the top, so the first match wins and names must stay unique. The match is
// exact: "bom" gives kBom, but "BOM", "bom " with a blank and the empty string give none.
std::optional<CheckId> CheckNamed(const std::string& name) {
  for (const CheckInfo& info : AllChecks()) {
    // One side is a std::string, so this compares characters, not pointers.
    if (name == info.name) return info.id;
  }
  return std::nullopt;
}

// Returns a string literal, which the caller must not free.
const char* SeverityName(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

}  // namespace loc_tool
