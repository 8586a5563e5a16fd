// Loading translation databases: reading the files of a database for a locale (which files they
// are is DatabaseFiles' rule), the registry of loaded databases, the diagnostic lines, and the
// record of each load for an observer.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DatabaseFiles.h"
#include "LogLine.h"
#include "PropertiesParser.h"
#include "TranslationTable.h"

namespace localization::detail {

namespace {

const char kApplications[] = "applications";
const char kUnableToLocate[] =
    "Unable to locate localization properties file: \"dev.dat.locale\" or \"kq.client.root\" "
    "needs to be set.";

// Finds the first entry of a parse whose key or text a high byte cut, for the diagnostic line of
// level 6: the line of that byte and the key that was stored.
class FirstCutFinder final : public PropertiesObserver {
 public:
  void OnHighByte(HighBytePlace place, const TextPosition& at) override {
    if (place == HighBytePlace::kBetweenEntries || mFound) return;
    mFound = true;
    mLine = at.line;
  }
  void OnEntry(const KQ_TString& key, const KQ_TString&, const TextPosition&) override {
    if (mFound && !mKeyTaken) {
      mKey = key;
      mKeyTaken = true;  // the entry that the first cut ended is reported right after it
    }
  }
  bool Found() const { return mFound; }
  int64_t Line() const { return mLine; }
  const KQ_TString& Key() const { return mKey; }

 private:
  bool mFound = false;
  bool mKeyTaken = false;
  int64_t mLine = 0;
  KQ_TString mKey;
};

// Why the load under way failed, from the exception being handled.
std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const KQ_EException& e) {
    return e.what();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown error";
  }
}

// Tells the table's observer, if any, what a load did.
void Report(const TranslationTable& table, const DatabaseLoad& load) {
  if (LoadObserver* observer = table.Observer()) observer->OnLoad(load);
}

}  // namespace

void AddDatabaseObserved(Loc& service, const KQ_TString& name, LoadObserver& observer) {
  // Set for this call only, and taken away however it ends.
  struct Observing {
    TranslationTable& table;
    explicit Observing(TranslationTable& t, LoadObserver& o) : table(t) { table.SetObserver(&o); }
    ~Observing() { table.SetObserver(nullptr); }
    Observing(const Observing&) = delete;
    Observing& operator=(const Observing&) = delete;
  } observing(*service.mTranslations, observer);
  service.AddDatabase(name);
}

}  // namespace localization::detail

using localization::detail::DatabaseDirectory;
using localization::detail::DatabaseFileURLs;
using localization::detail::DatabaseLoad;
using localization::detail::DescribeCurrentException;
using localization::detail::DumpProperties;
using localization::detail::FirstCutFinder;
using localization::detail::kApplications;
using localization::detail::kUnableToLocate;
using localization::detail::Report;
using localization::detail::TextMap;
using localization::detail::WriteLogLine;

void Loc::AddDatabase(const KQ_TString& name) {
  const KQ_TString locale = localization::detail::CurrentLocaleName();
  const KQ_TString applications(kApplications);
  // Loads `database`. "applications" gives way to every database loaded after it, so a load of
  // it into a table that holds texts already (where the locale has no file of its own nothing is
  // recorded, and every call loads it again) only adds the keys that the table lacks: it is
  // loaded with the table's texts set aside, which then come back with its new keys added.
  auto load = [&](const KQ_TString& database) {
    TextMap* table = mTranslations->Existing(locale);
    if (database != applications || table == nullptr || table->Empty()) {
      return LoadDatabase(database, locale);
    }
    TextMap loaded;
    std::swap(loaded, *table);  // the earlier texts, set aside
    bool found = false;
    try {
      found = LoadDatabase(database, locale);
    } catch (...) {
      std::swap(loaded, *table);
      throw;
    }
    std::swap(loaded, *table);  // the earlier texts back; `loaded` holds the new ones
    TextMap& texts = *table;
    KQ_TString earlier;
    loaded.ForEachInOrder([&texts, &earlier](const KQ_TString& key, const KQ_TString& text) {
      if (!texts.Find(key, earlier)) texts.Set(key, text);
    });
    return found;
  };
  if (mDatabases.find(locale) == mDatabases.end()) {
    if (load(applications)) mDatabases.emplace(locale, applications);
  }
  for (auto [it, end] = mDatabases.equal_range(locale); it != end; ++it) {
    if (it->second == name) return;
  }
  // A multimap inserts behind the equal keys, so a locale's entries keep the order of loading.
  if (load(name)) mDatabases.emplace(locale, name);
}

bool Loc::LoadDatabase(const KQ_TString& name, const KQ_TString& locale) {
  // What the load did, for an observer of the loads; kept whether or not one is there, since it
  // costs a few URLs per load.
  DatabaseLoad load;
  load.database = name;
  load.locale = locale;
  try {
    const std::optional<KQ_TURL> directory = DatabaseDirectory(mProperties);
    if (!directory) {
      WriteLogLine(GetLogPrefix(), kUnableToLocate);
      Report(*mTranslations, load);
      return false;
    }
    load.directoryFound = true;

    // The base file, then for a locale other than en_US the candidate files, counted: the
    // database is found for en_US when its base file was read, for any other locale when at
    // least one candidate file was (a file named twice counts twice).
    const std::vector<KQ_TURL> files = DatabaseFileURLs(*directory, name, locale);
    int read = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      load.files.push_back({files[i], DatabaseLoad::FileResult::kFailed});
      const bool loaded = LoadPropertiesFile(files[i], locale);
      load.files.back().result =
          loaded ? DatabaseLoad::FileResult::kRead : DatabaseLoad::FileResult::kMissing;
      if (loaded && (i > 0 || files.size() == 1)) ++read;
    }
    load.found = read >= 1;

    if (!load.found && GetLogLevel() >= 6) {
      WriteLogLine(GetLogPrefix(), "No properties file for database \"", name.CharData(),
                   "\" and locale \"", locale, "\"");
    }
    Report(*mTranslations, load);
    return load.found;
  } catch (...) {
    // The prefix itself may be what failed (a value of the wrong class); the line is still
    // written, without it, rather than letting the failure reach the host.
    KQ_TString prefix;
    try {
      prefix = GetLogPrefix();
    } catch (const KQ_EException&) {
    }
    WriteLogLine(prefix, "Failed to load localization database \"", name.CharData(), "\"");
    load.found = false;
    try {
      load.failure = DescribeCurrentException();
      Report(*mTranslations, load);
    } catch (...) {
      // The record could not be made or taken (no memory): the diagnostic line stands alone.
    }
    return false;
  }
}

bool Loc::LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale) {
  if (!KQ_TFileInfo::Exists(url)) return false;
  // From level 6 the parse also looks for a text that a high byte cut: the one loss of text
  // that nothing else reports. Below it the parser runs without an observer, at full speed.
  const int32_t level = GetLogLevel();
  const bool findCuts = level >= 6;
  // Choice: a file read into a locale's table that holds texts already is parsed straight into
  // it, each entry replacing its key's text in place where it fits, without a map of the file
  // and a merge of it; a failure in the middle of such a file keeps the entries read before it,
  // as a failed load keeps what was merged before. Level 10 lists the file's own texts, so it
  // parses into a map of the file's, merged afterwards, as does a locale's first file.
  TextMap* table = level >= 10 ? nullptr : mTranslations->Existing(locale);
  if (table != nullptr && table->Empty()) table = nullptr;
  TextMap texts;
  TextMap& target = table != nullptr ? *table : texts;
  FirstCutFinder cut;
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // closed at the end of this block, before the merge
    if (findCuts) {
      localization::detail::ParseProperties(file.Stream(), target, cut);
    } else {
      localization::detail::ParseProperties(file.Stream(), target);
    }
  }
  if (cut.Found()) {
    WriteLogLine(GetLogPrefix(), "Text cut by a byte outside 7-bit ASCII in file \"",
                 url.LocalPath(), "\" at line ", cut.Line(), ", key \"", cut.Key(),
                 "\": write such characters as \\uXXXX escapes");
  }
  if (level >= 10) DumpProperties(std::cout, texts);
  if (table == nullptr) localization::detail::MergeTexts(*mTranslations, locale, std::move(texts));
  return true;
}
