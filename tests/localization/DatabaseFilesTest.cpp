// The two directions of the rule of database file names: the files that a load reads for a locale
// (DatabaseFileURLs) and the databases and locales that given files belong to (FindDatabases),
// each checked against the other.
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DatabaseFiles.h"
#include "TestSupport.h"

namespace {

using localization::detail::DatabaseFileURLs;
using localization::detail::FindDatabases;
using localization::detail::FoundDatabase;
using loctest::FileName;

const char kSuffix[] = ".properties";

// Locales of every shape that loading builds parts for: language, country, script, a region
// number, a variant, three-letter languages, the one that reads the base file alone.
const char* const kLocales[] = {"fr",         "fr_FR",   "fr_CA",       "de_CH",  "sr_Latn",
                                "sr_Latn_RS", "zh_Hant", "zh_Hant_TW",  "es_419", "gsw_CH",
                                "pt_BR",      "ja_JP",   "en_US_POSIX", "en_GB",  "en_US"};

// Database names, one holding underscores that must not be taken for a locale.
const char* const kNames[] = {"app", "shop_window"};

const KQ_TURL& Directory() {
  static const KQ_TURL directory = KQ_TURL::LocalToURL(KQ_TString("/db/"));
  return directory;
}

// The names of the files that the load of `name` for `locale` reads, each once, in order.
std::vector<std::string> FilesRead(const std::string& name, const std::string& locale) {
  std::vector<std::string> names;
  for (const KQ_TURL& url :
       DatabaseFileURLs(Directory(), KQ_TString(name.c_str()), KQ_TString(locale.c_str()))) {
    const std::string file = FileName(url);
    if (std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
  }
  return names;
}

std::string Stem(const std::string& file) {
  return file.substr(0, file.size() - sizeof kSuffix + 1);
}

// Every file that a load reads, put in a directory of its own, is found as the database's base
// file or as a translation of its database; and every translation that is found is read by the
// load of the locale that it names (en_US excepted).
TEST(DatabaseFilesTest, FilesOfALoadAreFoundAsTheirDatabaseAndLocale) {
  for (const char* name : kNames) {
    for (const char* locale : kLocales) {
      SCOPED_TRACE(std::string(name) + " for " + locale);
      const std::vector<std::string> read = FilesRead(name, locale);
      ASSERT_FALSE(read.empty());
      EXPECT_EQ(read.front(), std::string(name) + kSuffix);
      std::vector<std::string> stems;
      for (const std::string& file : read) stems.push_back(Stem(file));
      const std::map<std::string, FoundDatabase> found = FindDatabases(stems);
      ASSERT_EQ(found.size(), 1u);
      const FoundDatabase& database = found.begin()->second;
      EXPECT_EQ(found.begin()->first, name);
      EXPECT_EQ(database.name, name);
      EXPECT_TRUE(database.hasBase);
      EXPECT_TRUE(database.misnamed.empty());
      std::set<std::string> translations;
      for (const auto& [part, file] : database.translations) {
        EXPECT_EQ(file, std::string(name) + "_" + part + kSuffix);
        translations.insert(file);
        const std::vector<std::string> readForPart = FilesRead(name, part);
        if (part == "en_US") {
          // The one exception: the load for en_US reads the base file alone.
          EXPECT_EQ(readForPart, std::vector<std::string>{std::string(name) + kSuffix});
          continue;
        }
        EXPECT_NE(std::find(readForPart.begin(), readForPart.end(), file), readForPart.end())
            << file << " is not read for the locale " << part;
      }
      EXPECT_EQ(translations, std::set<std::string>(read.begin() + 1, read.end()));
    }
  }
}

// The files of every locale in one directory, beside a second database whose name starts with the
// first one's: each file goes to the database and locale whose load reads it.
TEST(DatabaseFilesTest, OneDirectoryOfManyLocalesAndTwoDatabases) {
  std::vector<std::string> stems;
  std::map<std::string, std::set<std::string>> expected;  // database -> files of its locales
  for (const char* name : {"app", "app_extra"}) {
    for (const char* locale : kLocales) {
      const std::vector<std::string> read = FilesRead(name, locale);
      for (const std::string& file : read) stems.push_back(Stem(file));
      expected[name].insert(read.begin() + 1, read.end());
    }
  }
  std::map<std::string, std::set<std::string>> got;
  for (const auto& [name, database] : FindDatabases(stems)) {
    EXPECT_TRUE(database.hasBase) << name;
    EXPECT_TRUE(database.misnamed.empty()) << name;
    for (const auto& [part, file] : database.translations) got[name].insert(file);
  }
  EXPECT_EQ(got, expected);
}

// Files that no load reads: a part that is not ICU's name of its locale is misnamed, and the load
// of that locale reads the file of ICU's name instead; a translation without its base file
// belongs to a database without base; a part that starts with no language is a base of its own.
TEST(DatabaseFilesTest, FilesThatNoLoadReads) {
  struct Case {
    std::vector<std::string> stems;
    std::string database;  // where the last stem goes
    bool hasBase;
    std::string part;  // its part, or "" when it is a base file
    bool misnamed;
  };
  const Case cases[] = {
      {{"x", "x_pt_br"}, "x", true, "pt_br", true},
      {{"x", "x_de-CH"}, "x", true, "de-CH", true},
      {{"x", "x_DE"}, "x", true, "DE", true},
      {{"x", "x_zh_hant"}, "x", true, "zh_hant", true},
      {{"x", "x_zh_Hant_tw"}, "x", true, "zh_Hant_tw", true},
      {{"y_de"}, "y", false, "de", false},
      {{"shop", "shop_window"}, "shop_window", true, "", false},
      {{"x", "x_UI"}, "x_UI", true, "", false},  // no language in lower case or known to ICU
  };
  for (const Case& c : cases) {
    const std::string last = c.stems.back();
    SCOPED_TRACE(last);
    const std::map<std::string, FoundDatabase> found = FindDatabases(c.stems);
    auto it = found.find(c.database);
    ASSERT_NE(it, found.end());
    const FoundDatabase& database = it->second;
    EXPECT_EQ(database.hasBase, c.hasBase);
    const std::string file = last + kSuffix;
    if (c.part.empty()) {
      EXPECT_TRUE(database.translations.empty());
      EXPECT_TRUE(database.misnamed.empty());
      continue;
    }
    const std::map<std::string, std::string>& holder =
        c.misnamed ? database.misnamed : database.translations;
    ASSERT_EQ(holder.count(c.part), 1u);
    EXPECT_EQ(holder.at(c.part), file);
    EXPECT_EQ((c.misnamed ? database.translations : database.misnamed).count(c.part), 0u);
    const std::string meant = icu::Locale(c.part.c_str()).getName();
    const std::vector<std::string> read = FilesRead(c.database, meant);
    EXPECT_EQ(std::find(read.begin(), read.end(), file) != read.end(), !c.misnamed);
    EXPECT_NE(std::find(read.begin(), read.end(), c.database + "_" + meant + kSuffix), read.end());
  }
}

}  // namespace
