// The checks of loc check on texts as ICU reads them: each text as a message pattern, and a
// translation against its base text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "check/Finding.h"
#include "check/ParsedFile.h"

namespace loc_tool {

// How a pattern uses one numbered argument.
struct ArgumentUse {
  std::set<std::string> types;  // as written, lowercase: "none", "number", "date", "plural", ...
  bool shown = false;           // its value shows: a simple argument, or '#' in its own plural
  std::map<std::string, int32_t> selectKeywords;  // of its selects bar "other" -> first offset
  // How its number arguments show the value: "percent", "currency" or "plain" (any other
  // style, pattern or skeleton that scales by neither), one per use.
  std::set<std::string> numberStyles;
  int32_t at = 0;  // offset of its first '{'
};

// The arguments of a pattern by number.
using Arguments = std::map<int32_t, ArgumentUse>;

// What the check of one text found out that the comparison with its base needs.
struct TextFindings {
  // False: the text is no pattern that ICU or the library formats as its author meant (its own
  // findings say why), so a comparison with it proves nothing.
  bool valid = true;
  Arguments arguments;
  bool formatted = false;  // it holds a numbered placeholder: the host asks for it with arguments
  int32_t doubledApostrophe = -1;  // offset of its first "''", or -1
  int32_t fullwidth = -1;          // offset of its first fullwidth brace or placeholder, or -1
  std::vector<std::string> tags;   // its markup tags in order: "b", "/b", "a" ...
  int32_t brokenTag = -1;          // offset of a tag whose attribute quote or '>' is lost, or -1
  std::set<CheckId> found;         // the checks that reported the text itself
  // A text shown as written: its bare named arguments ("{name}"), text unless a source formats
  // it, and the unit of the first (-1 for none).
  std::vector<std::string> shownNames;
  int32_t shownNamesAt = -1;
};

// Runs the checks of texts, into `out`. Keeps the plural rules and the verdicts on argument
// styles that it has met, so one checker serves a whole run; not thread-safe for that reason.
class TextChecker {
 public:
  explicit TextChecker(std::vector<Diagnostic>& out);
  ~TextChecker();
  TextChecker(const TextChecker&) = delete;
  TextChecker& operator=(const TextChecker&) = delete;

  // Checks the text of `entry` of `file` (`locale` gives its plural rules) and returns what the
  // comparison with its base needs. With the findings of its base text, `base`, a mistake of the
  // pattern that the base text has too (pattern-syntax, named-argument, too-deep, unknown-type,
  // unknown-style) is left to the base text's finding: the translation copied it.
  TextFindings Check(const ParsedFile& file, const Entry& entry, const std::string& locale,
                     const TextFindings* base = nullptr);

  // Check for a base text: with the checks that a translation's comparison with its base makes
  // where they need the base text alone.
  TextFindings CheckBase(const ParsedFile& file, const Entry& entry, const std::string& locale);

  // Compares the translation `entry` of `file`, whose own check gave `findings`, with its base
  // text in `baseName`, whose check gave `base`.
  void Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
               const std::string& baseName, const TextFindings& base);

 private:
  class Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace loc_tool
