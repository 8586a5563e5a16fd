// The checks of a pattern's arguments: their types (unknown-type), styles (unknown-style) and
// names (named-argument), and the reading of how the pattern uses each numbered argument.
#pragma once

#include <unicode/messagepattern.h>

#include <memory>
#include <string>

#include "check/PluralChecks.h"
#include "check/TextCheckSupport.h"

namespace loc_tool {

class StyleJudge;  // the verdicts on argument styles, each computed once

// Reads the arguments of the pattern under check and checks them. Keeps the verdicts on the
// styles that it has met, so that one reader serves a whole run; not thread-safe for that reason.
class ArgumentReader {
 public:
  // `plurals` checks the plurals and selectordinals that the arguments hold.
  ArgumentReader(TextUnderCheck& check, PluralChecker& plurals);
  ~ArgumentReader();
  ArgumentReader(const ArgumentReader&) = delete;
  ArgumentReader& operator=(const ArgumentReader&) = delete;

  // Reads the arguments into `arguments` and checks their types, styles and branches; false
  // when one of them keeps ICU or the library from formatting the text as meant.
  bool Read(Arguments& arguments);

 private:
  bool CheckType(const std::string& type, const icu::MessagePattern::Part& part);
  bool CheckStyle(const std::string& type, const icu::MessagePattern::Part& part);

  TextUnderCheck& mCheck;
  PluralChecker& mPlurals;
  std::unique_ptr<StyleJudge> mStyles;
};

}  // namespace loc_tool
