// The unit of a check that reads a database's base file: its texts, the keys that its
// translations carry, and the base texts cut in two (split-text).
#include <kqtypes/KQ_TString.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "check/CheckUnits.h"
#include "check/KeyChecks.h"
#include "check/Messages.h"
#include "check/TextChecks.h"

namespace loc_tool {

namespace {

// The numbers N of the "{N" of `text`: the arguments that a text asks for, read without ICU.
std::set<int32_t> NumbersIn(const KQ_TString& text) {
  std::set<int32_t> numbers;
  for (int32_t i = 0; i + 1 < text.Length(); ++i) {
    if (text.UnitAt(i) != u'{') continue;
    int32_t j = i + 1;
    int32_t n = 0;
    while (j < text.Length() && text.UnitAt(j) >= u'0' && text.UnitAt(j) <= u'9' && n < 100000) {
      n = n * 10 + (text.UnitAt(j++) - u'0');
    }
    if (j > i + 1) numbers.insert(n);
  }
  return numbers;
}

class BaseTextChecker {
 public:
  explicit BaseTextChecker(const CheckInput& input)
      : mInput(input), mTexts(mFound), mKeys(input, mFound) {}

  std::vector<Diagnostic>& Found() { return mFound; }

  // The checks of the base texts of `plan`, whose findings it keeps for the translations.
  void CheckBase(DatabasePlan& plan) {
    const ParsedFile* base = plan.base;
    const std::string baseLocale = CanonicalLocale(mInput.options.baseLocale);
    for (const auto& [key, index] : base->lastEntry) {
      plan.baseFindings.emplace(key, mTexts.CheckBase(*base, base->entries[index], baseLocale));
    }
    for (const Entry& entry : base->entries) mKeys.CheckKeyWhitespace(*base, entry, nullptr);
    plan.baseSplitKeys = mKeys.TakeBaseSplitKeys();
    // Every translation file of the database, also those that --locale leaves unchecked, so
    // that what the other files tell does not depend on the locales asked for; those are read
    // here for their keys alone, their findings left out.
    std::vector<const ParsedFile*> translations;
    for (const auto& [suffix, name] : plan.database->translations) {
      auto parsed = mInput.parsed.find(name);
      if (parsed != mInput.parsed.end() && parsed->second != nullptr) {
        translations.push_back(parsed->second.get());
      } else {
        std::vector<Diagnostic> unreported;
        plan.contextFiles.push_back(ParseFile(name, *mInput.contents.at(name), unreported));
        translations.push_back(plan.contextFiles.back().get());
      }
      for (const auto& [key, index] : translations.back()->lastEntry) ++plan.carriedBy[key];
    }
    plan.translationFiles = static_cast<int32_t>(translations.size());
    mKeys.CheckContinuedEntries(*base, base, plan, &plan.swallowedKeys);
    CheckSplitTexts(*base, translations, plan);
  }

 private:
  static bool HasParts(const KQ_TString& key) {
    for (int32_t i = 0; i < key.Length(); ++i) {
      if (key.UnitAt(i) == u'.' || key.UnitAt(i) == u'_') return true;
    }
    return false;
  }

  // True when `entry` reads as a line of prose: its key a word of lowercase letters, a blank as
  // its separator, and a text of words.
  bool ReadsAsProse(const ParsedFile& file, const Entry& entry) const {
    const KQ_TString& key = entry.key;
    if (key.Length() == 0 || entry.text.Length() == 0) return false;
    for (int32_t i = 0; i < key.Length(); ++i) {
      if (key.UnitAt(i) < u'a' || key.UnitAt(i) > u'z') return false;
    }
    const char16_t first = entry.text.UnitAt(0);
    return mKeys.SplitOf(file, entry).has_value() && first < 0x80 && std::isalpha(first);
  }

  // split-text: a base text that lost the backslash at the end of a line, whose next line became
  // an entry of its own: an entry right below another whose key no translation has, while the
  // translations of the entry above hold arguments that only the entry below has.
  void CheckSplitTexts(const ParsedFile& base, const std::vector<const ParsedFile*>& translations,
                       DatabasePlan& plan) {
    for (size_t i = 0; i + 1 < base.entries.size(); ++i) {
      const Entry& above = base.entries[i];
      const Entry& below = base.entries[i + 1];
      if (below.at.line != above.lastLine + 1 || plan.carriedBy.count(below.key) > 0) continue;
      if (above.cut || below.cut || base.lastEntry.at(above.key) != i) continue;
      const std::set<int32_t> ownNumbers = NumbersIn(above.text);
      const std::set<int32_t> belowNumbers = NumbersIn(below.text);
      const ParsedFile* proof = nullptr;
      for (const ParsedFile* translation : translations) {
        auto it = translation->lastEntry.find(above.key);
        if (it == translation->lastEntry.end()) continue;
        const std::set<int32_t> theirs = NumbersIn(translation->entries[it->second].text);
        bool extra = false;
        bool explained = true;
        for (int32_t n : theirs) {
          if (ownNumbers.count(n) > 0) continue;
          extra = true;
          explained = explained && belowNumbers.count(n) > 0;
        }
        if (extra && explained) {
          proof = translation;
          break;
        }
      }
      if (proof != nullptr) {
        plan.splitTexts.insert(above.key);
        mSink.Report(CheckId::kSplitText, base.name, below.at.line, below.at.column, below.key,
                     "this line reads as the key \"" + Shown(below.key) + "\" with the text " +
                         Quoted(below.text) +
                         ", which no translation has, while the translation of \"" +
                         Shown(above.key) + "\" in " + proof->name +
                         " holds its arguments: the text of the line above lost the backslash that "
                         "continued it here; end the line above in a backslash");
        continue;
      }
      // Choice: without arguments to prove it, a warning where the line reads as prose: a
      // lowercase word, a blank, then words (no '=' or ':'), below a key with parts that a
      // translation has.
      if (!ReadsAsProse(base, below) || !HasParts(above.key)) continue;
      bool carried = false;
      for (const ParsedFile* translation : translations) {
        carried = carried || translation->lastEntry.count(above.key) > 0;
      }
      if (!carried) continue;
      mSink.Report(
          CheckId::kSplitText, base.name, below.at.line, below.at.column, below.key,
          "this line reads as the key \"" + Shown(below.key) + "\" with the text " +
              Quoted(below.text) +
              ", which no translation has: it reads like the rest of the text above, which lost "
              "the backslash that continued it here; end the line above in a backslash",
          FindingGrade::kOther);
    }
  }

  const CheckInput& mInput;
  std::vector<Diagnostic> mFound;
  FindingSink mSink{mFound};
  TextChecker mTexts;  // writes to mFound
  KeyChecker mKeys;    // writes to mFound
};

}  // namespace

std::vector<Diagnostic> CheckBaseTexts(const CheckInput& input, DatabasePlan& plan) {
  BaseTextChecker unit(input);
  unit.CheckBase(plan);
  return std::move(unit.Found());
}

}  // namespace loc_tool
