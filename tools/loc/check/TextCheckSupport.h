// What the checks of texts share: the pieces of their messages, and the text under check with
// the one way they report a finding about it.
#pragma once

#include <unicode/messagepattern.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "check/Finding.h"
#include "check/ParsedFile.h"
#include "check/TextChecks.h"

namespace loc_tool {

// Plurals are judged on the whole numbers below this bound: the numbers that users count.
constexpr int32_t kPluralBound = 1000000;

// `text` as UTF-8.
std::string Utf8(const icu::UnicodeString& text);

// A piece of a text for a message: one line, control characters escaped (DisplayText).
std::string Shown(const icu::UnicodeString& text);

// ICU's reading of a type or style word: trimmed, lowercase (MessageFormat's findKeyword).
std::string Keyword(const icu::UnicodeString& word);

// `words` in order, `between` between them.
std::string Join(const std::set<std::string>& words, const char* between = ", ");

// The word of `words` (not empty) nearest to `word` (the first of equals).
std::string Nearest(const std::string& word, const std::vector<std::string>& words);

// True for a word of ASCII letters alone.
bool IsAsciiLetters(const std::string& word);

// True for FULLWIDTH DIGIT ZERO to NINE.
bool IsFullwidthDigit(UChar c);

// "{0}", "{0,number}", or "{0,number}/{0,plural}" for an argument used with several types.
std::string Describe(int32_t number, const ArgumentUse& use);

// The arguments as Describe writes each, or "no numbered argument".
std::string Describe(const Arguments& arguments);

// The text under check: what TextChecker sets for each text, which the checks of each kind read,
// and the one way they report a finding about it.
class TextUnderCheck {
 public:
  explicit TextUnderCheck(std::vector<Diagnostic>& out) : mSink(out) {}

  // A finding about the entry at unit `offset` of its text, or at its key for -1. Left out where
  // the base text has the same mistake (the translation copied it) or where the translation is
  // shown as written; noted in `findings`, while set.
  void Report(int32_t offset, CheckId check, std::string message);
  void Report(int32_t offset, CheckId check, FindingGrade grade, std::string message);

  // The grade of what keeps ICU from formatting the text: the row's own where the host passes
  // arguments, the other (a warning) where it may show the text as written.
  FindingGrade IfFormatted() const;

  // What a message of such a finding adds where the text holds no numbered placeholder.
  std::string Unformatted() const;

  // The locale of the text as messages name it.
  std::string LocaleName() const;

  const ParsedFile* file = nullptr;
  const Entry* entry = nullptr;
  const icu::UnicodeString* text = nullptr;      // while its pattern is read
  const icu::MessagePattern* pattern = nullptr;  // while its pattern is read
  const std::string* locale = nullptr;
  bool hidesPlaceholder = false;       // a quote of the text holds a placeholder
  bool formatted = true;               // the text holds a numbered placeholder
  bool literal = false;                // a text shown as written: no numbered placeholder
  TextFindings* findings = nullptr;    // of the text under check, while Check runs
  const TextFindings* base = nullptr;  // of its base text, while Check runs on a translation

 private:
  FindingSink mSink;
};

}  // namespace loc_tool
