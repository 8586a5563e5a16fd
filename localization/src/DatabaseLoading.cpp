// Loading translation databases: reading the files of a database for a locale (which files they
// are is DatabaseFiles' rule), the registry of loaded databases, the diagnostic lines, and the
// record of each load for an observer.
#include "DatabaseLoading.h"

#include <localization/Loc.h>
#include <sys/stat.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LocaleViews.h"
#include "LogLine.h"
#include "PropertiesParser.h"
#include "TranslationTable.h"

namespace localization::detail {

namespace {

const char kApplications[] = "applications";
const char kUnableToLocate[] =
    "Unable to locate localization properties file: \"dev.dat.locale\" or \"kq.client.root\" "
    "needs to be set.";

// Finds the entries of a parse whose key or text a high byte cut: the line of each such byte and
// the key that was stored, the first for the diagnostic line of level 6, and all of them for a
// load's report when `cuts` is not null.
class CutFinder final : public PropertiesObserver {
 public:
  CutFinder(const KQ_TURL& url, std::vector<DatabaseLoad::CutText>* cuts)
      : mUrl(url), mCuts(cuts) {}
  void OnHighByte(HighBytePlace place, const TextPosition& at) override {
    if (place == HighBytePlace::kBetweenEntries) return;
    mPending = true;
    mPendingLine = at.line;
  }
  void OnEntry(const KQ_TString& key, const KQ_TString&, const TextPosition&) override {
    if (!mPending) return;  // the entry that a cut ended is reported right after it
    mPending = false;
    if (!mFound) {
      mFound = true;
      mLine = mPendingLine;
      mKey = key;
    }
    if (mCuts != nullptr) mCuts->push_back({mUrl, mPendingLine, key});
  }
  bool Found() const { return mFound; }
  int64_t Line() const { return mLine; }
  const KQ_TString& Key() const { return mKey; }

 private:
  const KQ_TURL& mUrl;
  std::vector<DatabaseLoad::CutText>* mCuts;
  bool mPending = false;
  int64_t mPendingLine = 0;
  bool mFound = false;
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

// Tells the observer, if any, what a load did.
void Report(LoadObserver* observer, const DatabaseLoad& load) {
  if (observer != nullptr) observer->OnLoad(load);
}

// What identifies a file's contents for the moment: a candidate named twice in a row is read once
// when these have not changed between the two.
struct FileStamp {
  bool taken = false;
  struct stat status {};
  bool operator==(const FileStamp& other) const {
    return taken && other.taken && status.st_dev == other.status.st_dev &&
           status.st_ino == other.status.st_ino && status.st_size == other.status.st_size &&
           status.st_mtim.tv_sec == other.status.st_mtim.tv_sec &&
           status.st_mtim.tv_nsec == other.status.st_mtim.tv_nsec;
  }
};

FileStamp StampOf(const KQ_TURL& url) {
  FileStamp stamp;
  stamp.taken = ::stat(url.LocalPath().c_str(), &stamp.status) == 0;
  return stamp;
}

}  // namespace

int32_t LogLevelOf(const KQ_TDict& properties) {
  static const KQ_TString kKey("loc.debug");
  if (!properties.Contains(kKey)) return 0;
  return KQ_DYNAMIC_CAST(KQ_TInt32, properties.Get(kKey)).Value();
}

KQ_TString LogPrefixOf(const KQ_TDict& properties) {
  static const KQ_TString kKey("loc.log.prefix");
  if (!properties.Contains(kKey)) return KQ_TString::sEmpty;
  return KQ_DYNAMIC_CAST(KQ_TString, properties.Get(kKey));
}

bool ReadPropertiesFile(const LoadSettings& settings, const KQ_TURL& url, TextMap* into,
                        const std::function<void(TextMap&&)>& merge,
                        std::vector<DatabaseLoad::CutText>* cuts) {
  const KQ_TDict& properties = settings.properties;
  if (!KQ_TFileInfo::Exists(url)) return false;
  // From level 6, and for a load's report, the parse also looks for a text that a high byte
  // cut: the one loss of text that nothing else reports. Otherwise the parser runs without an
  // observer, at full speed.
  const int32_t level = LogLevelOf(properties);
  const bool findCuts = level >= 6 || cuts != nullptr;
  // Level 10 lists the file's own texts, so the file is then read into a map of its own.
  if (level >= 10) into = nullptr;
  TextMap texts;
  TextMap& target = into != nullptr ? *into : texts;
  CutFinder cut(url, cuts);
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // closed at the end of this block, before the merge
    if (findCuts) {
      ParseProperties(file.Stream(), target, cut);
    } else {
      ParseProperties(file.Stream(), target);
    }
  }
  if (cut.Found() && level >= 6) {
    WriteLogLine(settings.sink, LogPrefixOf(properties),
                 "Text cut by a byte outside 7-bit ASCII in file \"", url.LocalPath(),
                 "\" at line ", cut.Line(), ", key \"", cut.Key(),
                 "\": write such characters as \\uXXXX escapes");
  }
  if (level >= 10) DumpProperties(std::cout, texts);
  if (into == nullptr) merge(std::move(texts));
  return true;
}

bool LoadDatabaseFiles(const LoadSettings& settings, const KQ_TString& name,
                       const KQ_TString& locale, const FileReader& read, LoadObserver* observer) {
  const KQ_TDict& properties = settings.properties;
  // What the load did, for an observer of the loads; kept whether or not one is there, since it
  // costs a few URLs per load.
  DatabaseLoad load;
  load.database = name;
  load.locale = locale;
  try {
    const std::optional<KQ_TURL> directory = DatabaseDirectory(properties);
    if (!directory) {
      WriteLogLine(settings.sink, LogPrefixOf(properties), kUnableToLocate);
      Report(observer, load);
      return false;
    }
    load.directoryFound = true;

    // The base file, then for a locale other than en_US the candidate files, counted: the
    // database is found for en_US when its base file was read, for any other locale when at
    // least one candidate file was (a file named twice counts twice).
    const std::vector<KQ_TURL> files = DatabaseFileURLs(*directory, name, locale);
    // Choice: below level 10 (where every read is listed) a candidate that names the file read
    // just before, unchanged since (device, inode, size and modification time), is not parsed
    // again: its texts are in the table already. It still counts as read.
    const bool skipRepeats = LogLevelOf(properties) < 10;
    FileStamp previous;
    int count = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      load.files.push_back({files[i], DatabaseLoad::FileResult::kFailed});
      const bool repeats = skipRepeats && i > 0 &&
                           load.files[i - 1].result == DatabaseLoad::FileResult::kRead &&
                           files[i].LocalPath() == files[i - 1].LocalPath();
      FileStamp stamp;
      const bool nextRepeats =
          skipRepeats && i + 1 < files.size() && files[i + 1].LocalPath() == files[i].LocalPath();
      if (repeats || nextRepeats) stamp = StampOf(files[i]);
      const bool loaded = repeats && stamp == previous
                              ? true
                              : read(files[i], observer != nullptr ? &load.cutTexts : nullptr);
      previous = stamp;
      load.files.back().result =
          loaded ? DatabaseLoad::FileResult::kRead : DatabaseLoad::FileResult::kMissing;
      if (loaded && (i > 0 || files.size() == 1)) ++count;
    }
    load.found = count >= 1;

    if (!load.found && LogLevelOf(properties) >= 6) {
      WriteLogLine(settings.sink, LogPrefixOf(properties), "No properties file for database \"",
                   name.CharData(), "\" and locale \"", locale, "\"");
    }
    Report(observer, load);
    return load.found;
  } catch (...) {
    // The prefix itself may be what failed (a value of the wrong class); the line is still
    // written, without it, rather than letting the failure reach the host.
    KQ_TString prefix;
    try {
      prefix = LogPrefixOf(properties);
    } catch (const KQ_EException&) {
    }
    WriteLogLine(settings.sink, prefix, "Failed to load localization database \"", name.CharData(),
                 "\"");
    load.found = false;
    try {
      load.failure = DescribeCurrentException();
      Report(observer, load);
    } catch (...) {
      // The record could not be made or taken (no memory): the diagnostic line stands alone.
    }
    return false;
  }
}

}  // namespace localization::detail

using localization::detail::kApplications;
using localization::detail::TextMap;

void Loc::AddDatabase(const KQ_TString& name) {
  const KQ_TString locale = localization::detail::CurrentLocaleName();
  // Noted first, so that a TextsFor on another thread meanwhile already reads its files.
  mViews->AddDatabase(name);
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

void Loc::AddDatabase(const KQ_TString& name, std::vector<localization::LoadReport>& reports) {
  // Every load of the call appends its report; the observer is set for this call only, and
  // taken away however it ends.
  class Appender final : public localization::detail::LoadObserver {
   public:
    explicit Appender(std::vector<localization::LoadReport>& to) : mTo(to) {}
    void OnLoad(const localization::LoadReport& load) override { mTo.push_back(load); }

   private:
    std::vector<localization::LoadReport>& mTo;
  } appender(reports);
  struct Observing {
    localization::detail::TranslationTable& table;
    ~Observing() { table.SetObserver(nullptr); }
  } observing{*mTranslations};
  mTranslations->SetObserver(&appender);
  AddDatabase(name);
}

void Loc::SetDiagnosticSink(localization::DiagnosticSink sink) { mViews->SetSink(std::move(sink)); }

bool Loc::LoadDatabase(const KQ_TString& name, const KQ_TString& locale) {
  return localization::detail::LoadDatabaseFiles(
      {mProperties, mViews->Sink()}, name, locale,
      [this, &locale](const KQ_TURL& url, std::vector<localization::LoadReport::CutText>* cuts) {
        return LoadPropertiesFile(url, locale, cuts);
      },
      mTranslations->Observer());
}

bool Loc::LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale) {
  return LoadPropertiesFile(url, locale, nullptr);
}

bool Loc::LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale,
                             std::vector<localization::LoadReport::CutText>* cuts) {
  // Choice: a file read into a locale's table that holds texts already is parsed straight into
  // it, each entry replacing its key's text in place where it fits, without a map of the file
  // and a merge of it; a failure in the middle of such a file keeps the entries read before it,
  // as a failed load keeps what was merged before. A locale's first file is read into a map of
  // its own, moved in whole afterwards.
  TextMap* table = mTranslations->Existing(locale);
  if (table != nullptr && table->Empty()) table = nullptr;
  return localization::detail::ReadPropertiesFile(
      {mProperties, mViews->Sink()}, url, table,
      [this, &locale](TextMap&& texts) {
        localization::detail::MergeTexts(*mTranslations, locale, std::move(texts));
      },
      cuts);
}
