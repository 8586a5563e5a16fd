// The checks of loc check: what in a database's properties files the library would read
// otherwise than its author meant, and how much of the base file each locale translates. What a
// command asks of the check engine: the files of a directory (DirectoryFiles.h), checked here.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check/CheckInputError.h"
#include "check/CheckTable.h"
#include "check/DirectoryFiles.h"
#include "check/FileSet.h"
#include "check/Finding.h"
#include "check/History.h"
#include "check/SourceCheck.h"

namespace loc_tool {

// How much of the base file one locale of one database gets from its own files.
struct Coverage {
  std::string database;
  std::string locale;
  int64_t keys = 0;        // keys of the base file
  int64_t translated = 0;  // of them, given a text by the locale's own files (empty texts
                           // count) other than their base text, or marked same-as-base
  int64_t unchanged = 0;   // of them, given their base text, which holds a letter, as it is
  int64_t missing = 0;     // of them, left to fall back to the base text, or cut by a byte
  int64_t stale = 0;       // keys of the locale's own files that the base file does not have
  int64_t outdated = 0;    // of the translated, those whose base text changed after them
  std::vector<KQ_TString> missingKeys;    // in key order
  std::vector<KQ_TString> unchangedKeys;  // in key order
  std::vector<KQ_TString> outdatedKeys;   // in key order (with --history)
};

struct CheckOptions {
  std::vector<std::string> databases;     // empty: every database of the files
  std::vector<std::string> locales;       // empty: every locale that the files have
  std::string baseLocale = "en";          // the locale whose plural rules the base files follow
  std::vector<CheckId> disabled;          // checks whose findings are left out everywhere
  SourceOptions sources;                  // the C++ sources whose keys are checked, if given
  int32_t jobs = 1;                       // threads that check databases and locales at once
  std::optional<HistoryRequest> history;  // set: read the files' history for outdated texts
  std::vector<std::string> brokenLinks;   // *.properties links to no file, from ReadDatabaseFiles
};

// The texts of an entry that a finding is about, as the library reads them.
struct EntryTexts {
  KQ_TString text;                     // in the finding's file
  std::optional<KQ_TString> baseText;  // in its base file, for a translation whose base has it
  bool inBaseFile = false;             // the finding's file is its database's base file
};

struct CheckReport {
  std::vector<Diagnostic> diagnostics;  // by file name, then in file order
  std::vector<Coverage> coverage;       // by database, then locale
  // By (file, key), for the findings about an entry of a file that was read.
  std::map<std::pair<std::string, KQ_TString>, EntryTexts> texts;
  bool history = false;  // the history was read: Coverage::outdated counts
  int64_t Errors() const;
  int64_t Warnings() const;
};

// The file names that loading reads for `locale` besides the base file, without duplicates, in
// the order of loading: none for en_US; otherwise language, language and country, full name.
std::vector<std::string> OwnFileNames(const std::string& database, const std::string& locale);

// Checks the databases that `files` hold. Throws CheckInputError when a database of
// options.databases has no file at all, when `files` hold no database, or for a locale that ICU
// refuses; with options.history, what FindOutdatedTranslations throws.
CheckReport CheckFiles(const FileSet& files, const CheckOptions& options);

}  // namespace loc_tool
