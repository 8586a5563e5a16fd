// The checks of plurals against the locale's plural rules.
#include "check/PluralChecks.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <algorithm>
#include <cmath>

namespace loc_tool {

namespace {

// A category with more whole numbers below the bound than this cannot be covered by =N branches.
constexpr size_t kMaxMembers = 200;

}  // namespace

// A locale's plural rules of one kind, with what the checks ask of them, computed once.
class PluralInfo {
 public:
  PluralInfo(const std::string& locale, UPluralType type) {
    UErrorCode status = U_ZERO_ERROR;
    mRules.reset(icu::PluralRules::forLocale(icu::Locale(locale.c_str()), type, status));
    if (U_FAILURE(status) || mRules == nullptr) {
      mRules.reset();
      return;
    }
    std::unique_ptr<icu::StringEnumeration> keywords(mRules->getKeywords(status));
    if (U_FAILURE(status) || keywords == nullptr) {
      mRules.reset();
      return;
    }
    while (const char* word = keywords->next(nullptr, status)) {
      if (U_FAILURE(status)) break;
      mKeywords.insert(word);
    }
    if (U_FAILURE(status)) {
      mRules.reset();
      return;
    }
    // The categories that some whole number below the bound reaches, each with its smallest
    // such number, read from the samples of the rules: ICU gives a category's whole-number
    // samples where it has any, its decimal ones otherwise (Czech "many"), and a decimal sample
    // such as 1.0 is told apart by asking the rules about its value.
    for (const std::string& keyword : mKeywords) {
      double samples[256];
      status = U_ZERO_ERROR;
      const int32_t count = mRules->getSamples(icu::UnicodeString::fromUTF8(keyword), samples,
                                               static_cast<int32_t>(std::size(samples)), status);
      if (U_FAILURE(status)) continue;  // no samples: the category is not asked for
      for (int32_t i = 0; i < count; ++i) {
        const double value = samples[i];
        if (value < 0 || value >= kPluralBound || value != std::floor(value)) continue;
        if (Category(static_cast<int64_t>(value)) != keyword) continue;
        mWhole[keyword].insert(static_cast<int64_t>(value));
        auto it = mReached.find(keyword);
        if (it == mReached.end() || static_cast<int64_t>(value) < it->second) {
          mReached[keyword] = static_cast<int64_t>(value);
        }
      }
    }
  }

  bool Known() const { return mRules != nullptr; }
  const std::set<std::string>& Keywords() const { return mKeywords; }
  // Category -> its smallest whole number below the bound, for the categories that have one.
  const std::map<std::string, int64_t>& Reached() const { return mReached; }
  // The whole numbers below the bound among the samples of `category`, in order.
  std::set<int64_t> WholeSamples(const std::string& category) const {
    auto it = mWhole.find(category);
    return it == mWhole.end() ? std::set<int64_t>() : it->second;
  }

  std::string Category(int64_t value) const {
    return Utf8(mRules->select(static_cast<double>(value)));
  }

  // The whole numbers below the bound of `category`, the first kMaxMembers of them, and whether
  // there are more: read once by asking the rules about every number.
  const std::vector<int32_t>& Members(const std::string& category, bool& more) {
    if (!mScanned) {
      for (int32_t n = 0; n < kPluralBound; ++n) {
        const std::string c = Category(n);
        std::vector<int32_t>& list = mMembers[c];
        if (list.size() < kMaxMembers) {
          list.push_back(n);
        } else {
          mMore.insert(c);
        }
      }
      mScanned = true;
    }
    more = mMore.count(category) > 0;
    return mMembers[category];
  }

 private:
  std::unique_ptr<icu::PluralRules> mRules;
  std::set<std::string> mKeywords;
  std::map<std::string, int64_t> mReached;
  std::map<std::string, std::set<int64_t>> mWhole;
  bool mScanned = false;
  std::map<std::string, std::vector<int32_t>> mMembers;
  std::set<std::string> mMore;
};

PluralChecker::PluralChecker(TextUnderCheck& check) : mCheck(check) {}

PluralChecker::~PluralChecker() = default;

void PluralChecker::CheckKeyword(const icu::MessagePattern::Part& part, UPluralType type) {
  const std::string word = Utf8(mCheck.pattern->getSubstring(part));
  if (!word.empty() && word[0] == '=') return;  // an explicit value always fits
  PluralInfo& rules = Rules(type);
  if (!rules.Known() || rules.Keywords().count(word) > 0) return;
  mCheck.Report(part.getIndex(), CheckId::kPluralKeyword,
                "\"" + word + "\" is no " + (type == UPLURAL_TYPE_CARDINAL ? "plural" : "ordinal") +
                    " keyword of " + mCheck.LocaleName() + " (its rules use " +
                    Join(rules.Keywords()) +
                    "): ICU accepts it but never shows its branch; use one of those, "
                    "or =N for an exact value");
}

void PluralChecker::CheckCategories(int32_t start, UPluralType type) {
  // ICU's pseudo-locales (en_XA, ar_XB, en_XC) show English texts under another locale's
  // rules: their other branch is the English plural that the user should see.
  const std::string country = icu::Locale(mCheck.locale->c_str()).getCountry();
  if (country == "XA" || country == "XB" || country == "XC") return;
  PluralInfo& rules = Rules(type);
  if (!rules.Known()) return;
  const icu::MessagePattern& pattern = *mCheck.pattern;
  const int32_t limit = pattern.getLimitPartIndex(start);
  double offset = 0;
  std::set<std::string> keywords;
  std::set<double> explicitValues;
  int32_t otherStart = -1;                                // the MSG_START part of the other branch
  std::vector<std::pair<std::string, int32_t>> branches;  // keyword bar other -> MSG_START
  for (int32_t i = start + 2; i < limit; ++i) {
    const icu::MessagePattern::Part& part = pattern.getPart(i);
    if (part.getType() == UMSGPAT_PART_TYPE_ARG_INT ||
        part.getType() == UMSGPAT_PART_TYPE_ARG_DOUBLE) {
      offset = pattern.getNumericValue(part);  // offset:N, before the first selector
      continue;
    }
    if (part.getType() != UMSGPAT_PART_TYPE_ARG_SELECTOR) continue;
    const std::string word = Utf8(pattern.getSubstring(part));
    int32_t message = i + 1;
    if (pattern.getPart(message).getType() != UMSGPAT_PART_TYPE_MSG_START) {
      explicitValues.insert(pattern.getNumericValue(pattern.getPart(message)));
      ++message;
    } else {
      keywords.insert(word);
      if (word == "other") otherStart = message;
      if (word != "other") branches.emplace_back(word, message);
    }
    i = pattern.getLimitPartIndex(message);
  }
  if (otherStart < 0) return;  // not parsed by ICU: reported as pattern-syntax
  CheckBranchNumbers(start, type, rules, branches, offset, explicitValues);
  std::string missing;
  std::string names;
  std::vector<std::pair<int64_t, std::string>> bySample;  // named in the order of numbers
  for (const auto& [category, smallest] : rules.Reached())
    bySample.emplace_back(smallest, category);
  std::sort(bySample.begin(), bySample.end());
  for (const auto& [smallest, category] : bySample) {
    if (keywords.count(category) > 0) continue;
    const std::optional<int64_t> sample =
        explicitValues.empty() ? std::optional<int64_t>(smallest + static_cast<int64_t>(offset))
                               : Uncovered(rules, category, offset, explicitValues);
    if (!sample || *sample >= kPluralBound) continue;
    const std::string value = std::to_string(*sample);
    missing += (missing.empty() ? "" : "; ") + category + " (e.g. " + value + ", which shows \"" +
               Shown(BranchAsShown(otherStart, *sample - static_cast<int64_t>(offset))) + "\")";
    names += (names.empty() ? "" : " ") + category + "{...}";
  }
  if (missing.empty()) return;
  mCheck.Report(pattern.getPart(start).getIndex(), CheckId::kPluralMissingCategory,
                std::string("this ") +
                    (type == UPLURAL_TYPE_CARDINAL ? "plural" : "selectordinal") +
                    " has no branch for categories that the rules of " + mCheck.LocaleName() +
                    " choose: " + missing + "; ICU shows the other branch for them; add " + names);
}

void PluralChecker::CheckBranchNumbers(int32_t start, UPluralType type, PluralInfo& rules,
                                       const std::vector<std::pair<std::string, int32_t>>& branches,
                                       double offset, const std::set<double>& explicitValues) {
  const icu::MessagePattern& pattern = *mCheck.pattern;
  const int32_t argument = pattern.getPart(start + 1).getValue();
  for (const auto& [keyword, message] : branches) {
    std::vector<int64_t> numbers;
    for (int64_t n : rules.WholeSamples(keyword)) {
      const int64_t value = n + static_cast<int64_t>(offset);
      if (explicitValues.count(static_cast<double>(value)) == 0) numbers.push_back(value);
    }
    if (numbers.size() < 2) continue;
    const int32_t limit = pattern.getLimitPartIndex(message);
    bool shows = false;
    int32_t depth = 0;
    for (int32_t i = message + 1; i < limit && !shows; ++i) {
      const icu::MessagePattern::Part& part = pattern.getPart(i);
      if (part.getType() == UMSGPAT_PART_TYPE_ARG_START) ++depth;
      if (part.getType() == UMSGPAT_PART_TYPE_ARG_LIMIT) --depth;
      shows = (part.getType() == UMSGPAT_PART_TYPE_REPLACE_NUMBER && depth == 0) ||
              (part.getType() == UMSGPAT_PART_TYPE_ARG_NUMBER && part.getValue() == argument);
    }
    if (shows) continue;
    std::string list;
    for (size_t k = 0; k < numbers.size() && k < 3; ++k) {
      list += (k == 0 ? "" : ", ") + std::to_string(numbers[k]);
    }
    mCheck.Report(pattern.getPart(message).getIndex(), CheckId::kPluralNoNumber,
                  "the " + keyword + " branch shows no number, but the " +
                      (type == UPLURAL_TYPE_CARDINAL ? "plural" : "ordinal") + " rules of " +
                      mCheck.LocaleName() + " choose it for " + list +
                      " ...: the user sees the same words for each of them; write # in it");
  }
}

std::optional<int64_t> PluralChecker::Uncovered(PluralInfo& rules, const std::string& category,
                                                double offset,
                                                const std::set<double>& explicitValues) {
  // ICU compares =N with the number itself and chooses the keyword for the number less the
  // offset; the rules read the magnitude of a negative one.
  const auto shift = static_cast<int64_t>(offset);
  for (int64_t n = 0; n < std::min<int64_t>(shift, kPluralBound); ++n) {
    if (explicitValues.count(static_cast<double>(n)) == 0 &&
        rules.Category(shift - n) == category) {
      return n;
    }
  }
  bool more = false;
  const std::vector<int32_t>& members = rules.Members(category, more);
  for (int32_t m : members) {
    const int64_t n = m + shift;
    if (n >= 0 && n < kPluralBound && explicitValues.count(static_cast<double>(n)) == 0) {
      return n;
    }
  }
  if (more && !members.empty()) return members.back() + shift;  // more than =N can cover
  return std::nullopt;
}

icu::UnicodeString PluralChecker::BranchAsShown(int32_t start, int64_t shown) const {
  const icu::MessagePattern& pattern = *mCheck.pattern;
  const int32_t limit = pattern.getLimitPartIndex(start);
  icu::UnicodeString result;
  int32_t from = pattern.getPart(start).getLimit();
  int32_t depth = 0;
  for (int32_t i = start + 1; i <= limit; ++i) {
    const icu::MessagePattern::Part& part = pattern.getPart(i);
    const UMessagePatternPartType kind = part.getType();
    if (kind == UMSGPAT_PART_TYPE_ARG_START) ++depth;
    if (kind == UMSGPAT_PART_TYPE_ARG_LIMIT) --depth;
    const bool own = depth == 0 && (kind == UMSGPAT_PART_TYPE_REPLACE_NUMBER ||
                                    kind == UMSGPAT_PART_TYPE_SKIP_SYNTAX || i == limit);
    if (!own) continue;
    result.append(*mCheck.text, from, part.getIndex() - from);
    if (kind == UMSGPAT_PART_TYPE_REPLACE_NUMBER) {
      result.append(icu::UnicodeString::fromUTF8(std::to_string(shown)));
    }
    from = part.getLimit();
  }
  return result;
}

PluralInfo& PluralChecker::Rules(UPluralType type) {
  auto key = std::make_pair(*mCheck.locale, type);
  auto it = mRules.find(key);
  if (it == mRules.end()) {
    it = mRules.emplace(key, std::make_unique<PluralInfo>(*mCheck.locale, type)).first;
  }
  return *it->second;
}

}  // namespace loc_tool
