// The unit of a check that counts how much of the base file one locale translates.
#include <kqtypes/KQ_TString.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <set>
#include <string>
#include <vector>

#include "check/CheckUnits.h"

namespace loc_tool {

namespace {

// True when `text` holds a letter: a text without one (a number, a format such as {0}: {1})
// stays the same in every language, and is no text left untranslated.
bool HoldsLetter(const KQ_TString& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    UChar32 c = text.UnitAt(i);
    if (U16_IS_LEAD(c) && i + 1 < text.Length() && U16_IS_TRAIL(text.UnitAt(i + 1))) {
      c = U16_GET_SUPPLEMENTARY(c, text.UnitAt(++i));
    }
    if (u_isalpha(c)) return true;
  }
  return false;
}

}  // namespace

Coverage CoverageOf(const CheckInput& input, const DatabasePlan& plan, const std::string& locale) {
  const localization::detail::FoundDatabase& database = *plan.database;
  const ParsedFile& base = *plan.base;
  std::vector<const ParsedFile*> own;
  for (const std::string& name : OwnFileNames(database.name, locale)) {
    if (input.contents.count(name) > 0) own.push_back(&input.Parsed(name));
  }
  Coverage coverage;
  coverage.database = database.name;
  coverage.locale = locale;
  coverage.keys = static_cast<int64_t>(base.lastEntry.size());
  std::set<KQ_TString> stale;
  for (const ParsedFile* file : own) {
    for (const auto& [key, index] : file->lastEntry) {
      if (base.lastEntry.count(key) == 0 && !plan.IsLocaleData(key)) stale.insert(key);
    }
  }
  for (const auto& [key, index] : base.lastEntry) {
    // The text the locale shows: the one of its file loaded last that has the key.
    const Entry* shown = nullptr;
    const ParsedFile* shownFile = nullptr;
    for (const ParsedFile* file : own) {
      auto it = file->lastEntry.find(key);
      if (it != file->lastEntry.end()) {
        shown = &file->entries[it->second];
        shownFile = file;
      }
    }
    const KQ_TString& baseText = base.entries[index].text;
    // Choice: a text cut by a stray byte counts as missing: the user sees a fragment of it, not
    // the translation (high-byte says where).
    if (shown == nullptr || shown->cut) {
      coverage.missingKeys.push_back(key);
    } else if (shown->text == baseText && HoldsLetter(baseText) && !shown->sameAsBase) {
      coverage.unchangedKeys.push_back(key);
    } else {
      ++coverage.translated;
      // An outdated translation still counts as translated.
      if (input.OutdatedOf(shownFile->name, key) != nullptr) coverage.outdatedKeys.push_back(key);
    }
  }
  coverage.outdated = static_cast<int64_t>(coverage.outdatedKeys.size());
  coverage.missing = static_cast<int64_t>(coverage.missingKeys.size());
  coverage.unchanged = static_cast<int64_t>(coverage.unchangedKeys.size());
  coverage.stale = static_cast<int64_t>(stale.size());
  return coverage;
}

}  // namespace loc_tool
