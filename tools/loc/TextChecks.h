// The checks of loc check on texts as ICU reads them: each text as a message pattern, and a
// translation against its base text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Checks.h"
#include "ParsedFile.h"

namespace loc_tool {

// The arguments of a pattern: number -> the types it is used with.
using Arguments = std::map<int32_t, std::set<std::string>>;

// What the check of one text found out that the comparison with its base needs.
struct TextFindings {
  bool parsed = true;  // false: the text is no pattern that ICU or the library can format
  Arguments arguments;
};

// Runs the checks of texts, into `out`. Keeps the plural rules of the locales it has met.
class TextChecker {
 public:
  explicit TextChecker(std::vector<Diagnostic>& out);
  ~TextChecker();
  TextChecker(const TextChecker&) = delete;
  TextChecker& operator=(const TextChecker&) = delete;

  // Checks the text of `entry` of `file` (`locale` gives its plural rules) and returns what the
  // comparison with its base needs.
  TextFindings Check(const ParsedFile& file, const Entry& entry, const std::string& locale);

  // Compares the translation `entry` of `file`, whose own check gave `findings`, with its base
  // text in `baseName`, whose check gave `base`.
  void Compare(const ParsedFile& file, const Entry& entry, const TextFindings& findings,
               const std::string& baseName, const TextFindings& base);

 private:
  class Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace loc_tool
