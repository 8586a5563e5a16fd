// What the units of a check share: the input that every unit reads and none writes while units
// run, and the plan of each database, which the run makes before they start.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DatabaseFiles.h"
#include "check/Checks.h"
#include "check/History.h"
#include "check/ParsedFile.h"
#include "check/TextChecks.h"

namespace loc_tool {

// What every unit of the check reads and none writes while units run: the files' contents, the
// options, and every file that the check reads, parsed before any unit starts.
struct CheckInput {
  const std::map<std::string, const std::string*>& contents;
  const CheckOptions& options;
  std::map<std::string, std::unique_ptr<ParsedFile>> parsed;
  const OutdatedTranslations* outdated = nullptr;  // nullptr: the history is not read

  const ParsedFile& Parsed(const std::string& name) const { return *parsed.at(name); }

  // What the history says of the translation of `key` in `file`: nullptr when it is current, or
  // when the history was not read.
  const OutdatedTranslation* OutdatedOf(const std::string& file, const KQ_TString& key) const;
};

// One database as the check goes through it: its locales, the files to check (suffix, file
// name), its base file and the findings of its base texts, which its translations compare with.
struct DatabasePlan {
  const localization::detail::FoundDatabase* database = nullptr;
  std::vector<std::string> locales;
  std::vector<std::pair<std::string, std::string>> files;
  const ParsedFile* base = nullptr;
  std::map<KQ_TString, TextFindings> baseFindings;
  std::set<KQ_TString> baseSplitKeys;  // the keys meant by the split keys of the base file
  // The keys of its translation files (those checked) -> how many of the files carry each.
  std::map<KQ_TString, int32_t> carriedBy;
  int32_t translationFiles = 0;
  std::set<KQ_TString> splitTexts;     // base keys whose text split-text reports as cut in two
  std::set<KQ_TString> swallowedKeys;  // keys that a continued line of the base file took in
  std::vector<std::unique_ptr<ParsedFile>> contextFiles;  // translations read for their keys

  // True when `key`, which the base file lacks, is a locale's own data (Slavic plural word lists
  // and the like) rather than a key that the base file dropped or a file's own slip. Choice: it
  // is when two translation files or more carry it, but fewer than half of them: a dropped key
  // stays in most of them, a slip stands in one.
  bool IsLocaleData(const KQ_TString& key) const;
};

// The locale name that ICU makes of `name`; throws CheckInputError for one that it refuses.
std::string CanonicalLocale(const std::string& name);

}  // namespace loc_tool
