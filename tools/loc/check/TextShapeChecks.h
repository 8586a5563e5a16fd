// The checks of a text's characters and markup: UTF-8 read as another encoding (mojibake),
// fullwidth syntax, and a translation's tags against its base text's (markup).
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <string>

#include "check/TextCheckSupport.h"

namespace loc_tool {

// The first fullwidth brace, or fullwidth digit right after a brace, of `text`; -1 if none.
int32_t FullwidthAt(const icu::UnicodeString& text);

// The markup tags of `text` (<b>, </b>, <a href="...">, <br/>), and the first tag whose
// attribute quote is not closed or that lacks its '>'.
void ReadTags(const icu::UnicodeString& text, TextFindings& findings);

// Runs the checks of characters and markup on the text under check.
class TextShapeChecker {
 public:
  explicit TextShapeChecker(TextUnderCheck& check) : mCheck(check) {}

  // mojibake: text in UTF-8 that was read as Latin-1 or Windows-1252 on its way into the file
  // ("Ã©" for "é"): a character that starts a UTF-8 sequence in those encodings, followed by the
  // characters of its continuation bytes, which together spell a character outside ASCII.
  void CheckMojibake(const icu::UnicodeString& text);

  // markup: a translation whose tags are not those of its base text, or whose tag lost a quote
  // or its '>'. Choice: the tags are compared as a set with counts, not in order (a language may
  // put a bold word elsewhere), and only where the base text has markup.
  void CompareTags(const TextFindings& findings, const TextFindings& base,
                   const std::string& baseName);

 private:
  TextUnderCheck& mCheck;
};

}  // namespace loc_tool
