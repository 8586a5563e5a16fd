// The comparison of a translation's arguments with its base text's: an argument that the base
// lacks, drops or shows as another kind of value (placeholder-mismatch), another scale or sign of
// a number (number-style), a select keyword that the base does not have (select-keyword).
#pragma once

#include <string>

#include "check/TextCheckSupport.h"

namespace loc_tool {

// Compares the arguments of the translation under check with those of its base text.
class ArgumentComparer {
 public:
  explicit ArgumentComparer(TextUnderCheck& check) : mCheck(check) {}

  // `here`, the translation's arguments, against `base`, those of its base text in `baseName`.
  void Compare(const Arguments& here, const Arguments& base, const std::string& baseName);

 private:
  // number-style: a number shown with another scale or sign than the base text shows it.
  // Choice: a percent on one side only is an error (the value shows a hundred times too small
  // or too large); a currency on one side only a warning (the amount shows, without its sign
  // or with one it lacks); other styles and patterns are the language's to choose.
  void CompareNumberStyles(int32_t number, const ArgumentUse& here, const ArgumentUse& base,
                           const std::string& baseName);

  // select-keyword: a keyword of a select that the base text's select lacks, in place of one that
  // it has.
  void CompareSelect(int32_t number, const ArgumentUse& here, const ArgumentUse& base,
                     const std::string& baseName);

  TextUnderCheck& mCheck;
};

}  // namespace loc_tool
