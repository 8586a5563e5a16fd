// The checks of a text's pattern syntax as ICU reads it: what keeps ICU from parsing it
// (pattern-syntax), and apostrophes that quote what was meant to show (quoted-placeholder).
#pragma once

#include <unicode/messagepattern.h>
#include <unicode/parseerr.h>
#include <unicode/unistr.h>

#include "check/TextCheckSupport.h"

namespace loc_tool {

// True when `text` holds "{N" (blanks allowed between): a pattern that the host calls with
// arguments. Choice: a text without one is taken as one that the host asks for without
// arguments, which the library gives back as written, so that what keeps ICU from
// formatting it is a warning, not an error (help texts that show "{name}" as it stands).
bool HasNumberedPlaceholder(const icu::UnicodeString& text);

// pattern-syntax: reports why ICU refused the text under check.
class SyntaxReporter {
 public:
  explicit SyntaxReporter(TextUnderCheck& check) : mCheck(check) {}

  // The finding for `status`, at `where`, of ICU's parse of `text`.
  void Report(const icu::UnicodeString& text, UErrorCode status, const UParseError& where);

 private:
  TextUnderCheck& mCheck;
};

// quoted-placeholder: reads the quotes of the pattern under check as ICU does.
class QuoteChecker {
 public:
  explicit QuoteChecker(TextUnderCheck& check) : mCheck(check) {}

  // Reads the quotes of the message that starts at part `start` (and of those nested in it)
  // as ICU does: an apostrophe quotes when a syntax character follows it ('{', '}', '#' in a
  // plural, '|' in a choice), up to the next single apostrophe or the end of the text. Sets
  // hidesPlaceholder of the text under check when a quote holds a placeholder.
  void CheckQuotes(int32_t start, UMessagePatternArgType parent);

 private:
  void CheckQuotedText(int32_t from, int32_t to, UMessagePatternArgType parent);

  TextUnderCheck& mCheck;
};

}  // namespace loc_tool
