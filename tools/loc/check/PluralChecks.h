// The checks of plurals against the locale's plural rules: keywords that the rules never choose
// (plural-keyword), categories without a branch (plural-missing-category), and branches that show
// no number where the rules choose them for several (plural-no-number).
#pragma once

#include <unicode/messagepattern.h>
#include <unicode/upluralrules.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check/TextCheckSupport.h"

namespace loc_tool {

class PluralInfo;  // a locale's plural rules of one kind, with what the checks ask of them

// Runs the checks of the plurals of the pattern under check. Keeps the plural rules that it has
// met, so that one checker serves a whole run; not thread-safe for that reason.
class PluralChecker {
 public:
  explicit PluralChecker(TextUnderCheck& check);
  ~PluralChecker();
  PluralChecker(const PluralChecker&) = delete;
  PluralChecker& operator=(const PluralChecker&) = delete;

  // plural-keyword: the selector `part` of a plural (cardinal) or selectordinal (ordinal).
  void CheckKeyword(const icu::MessagePattern::Part& part, UPluralType type);

  // plural-missing-category: the categories that the rules reach with a whole number below the
  // bound and the plural at
  // part `start` has no branch for, where its =N branches leave a number of them to the
  // category. ICU requires "other" (a plural without it is a pattern-syntax error), so the
  // numbers of a missing category show the other branch: a warning that says what it shows.
  void CheckCategories(int32_t start, UPluralType type);

 private:
  // plural-no-number: a keyword branch of the plural at part `start` that shows no number ('#'
  // or its own argument) while the rules choose its category for several numbers that no =N
  // branch takes (Russian one for 1, 21, 31 ...): the user cannot tell them apart. Choice: as
  // gettext's msgfmt, a category of one number alone may name it in words (one{a file}).
  void CheckBranchNumbers(int32_t start, UPluralType type, PluralInfo& rules,
                          const std::vector<std::pair<std::string, int32_t>>& branches,
                          double offset, const std::set<double>& explicitValues);

  // A number below the bound that falls to `category` with no =N branch for it, or nothing.
  static std::optional<int64_t> Uncovered(PluralInfo& rules, const std::string& category,
                                          double offset, const std::set<double>& explicitValues);

  // The text of the branch whose MSG_START is part `start` as the user sees it for a plural
  // number `shown`: '#' replaced by it, quoting apostrophes dropped, arguments as written.
  icu::UnicodeString BranchAsShown(int32_t start, int64_t shown) const;

  // The rules of the locale under check of `type`, read once.
  PluralInfo& Rules(UPluralType type);

  TextUnderCheck& mCheck;
  std::map<std::pair<std::string, UPluralType>, std::unique_ptr<PluralInfo>> mRules;
};

}  // namespace loc_tool
