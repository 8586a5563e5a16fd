// Loading translation databases: the database directory, the base and candidate files of a
// locale, the registry of loaded databases and the diagnostic lines.
#include <localization/Loc.h>
#include <unicode/locid.h>

#include <iostream>
#include <utility>
#include <vector>

#include "DatabaseFiles.h"
#include "LocInternal.h"
#include "PropertiesParser.h"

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
  int32_t Line() const { return mLine; }
  const KQ_TString& Key() const { return mKey; }

 private:
  bool mFound = false;
  bool mKeyTaken = false;
  int32_t mLine = 0;
  KQ_TString mKey;
};

}  // namespace

}  // namespace localization::detail

using localization::detail::DumpProperties;
using localization::detail::FirstCutFinder;
using localization::detail::kApplications;
using localization::detail::kUnableToLocate;
using localization::detail::MakePropertiesURL;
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
  try {
    KQ_TURL directory =
        KQ_TURL::LocalToURL(KQ_DYNAMIC_CAST(KQ_TString, mProperties.Get("dev.dat.locale")));
    if (!KQ_TFileInfo::Exists(directory)) {
      directory =
          KQ_TURL::LocalToURL(KQ_DYNAMIC_CAST(KQ_TString, mProperties.Get("kq.client.root")))
              .Resolve("dat/locale/");
      if (!KQ_TFileInfo::Exists(directory)) {
        WriteLogLine(GetLogPrefix(), kUnableToLocate);
        return false;
      }
    }

    const KQ_TString& none = KQ_TString::sEmpty;
    bool found = LoadPropertiesFile(MakePropertiesURL(directory, name, none, none), locale);
    if (locale != "en_US") {
      const icu::Locale icuLocale(locale.CharData());
      const KQ_TString language(icuLocale.getLanguage());
      const KQ_TString country(icuLocale.getCountry());
      const KQ_TString fullName(icuLocale.getName());
      // Duplicates stay: a file named twice is read, listed and merged twice, and counts twice.
      const std::vector<KQ_TString> candidates = {
          MakePropertiesURL(directory, name, language, none).ToString(),
          MakePropertiesURL(directory, name, language, country).ToString(),
          MakePropertiesURL(directory, name, fullName, none).ToString(),
      };
      int loaded = 0;
      for (const KQ_TString& candidate : candidates) {
        if (LoadPropertiesFile(KQ_TURL(candidate), locale)) ++loaded;
      }
      found = loaded >= 1;
    }

    if (!found && GetLogLevel() >= 6) {
      WriteLogLine(GetLogPrefix(), "No properties file for database \"", name.CharData(),
                   "\" and locale \"", locale, "\"");
    }
    return found;
  } catch (...) {
    // The prefix itself may be what failed (a value of the wrong class); the line is still
    // written, without it, rather than letting the failure reach the host.
    KQ_TString prefix;
    try {
      prefix = GetLogPrefix();
    } catch (const KQ_EException&) {
    }
    WriteLogLine(prefix, "Failed to load localization database \"", name.CharData(), "\"");
    return false;
  }
}

bool Loc::LoadPropertiesFile(const KQ_TURL& url, const KQ_TString& locale) {
  if (!KQ_TFileInfo::Exists(url)) return false;
  TextMap texts;
  // From level 6 the parse also looks for a text that a high byte cut: the one loss of text
  // that nothing else reports. Below it the parser runs without an observer, at full speed.
  const int32_t level = GetLogLevel();
  const bool findCuts = level >= 6;
  FirstCutFinder cut;
  {
    KQ_TFile file(url, KQ_TFile::ReadOnly);  // closed at the end of this block, before the merge
    if (findCuts) {
      localization::detail::ParseProperties(file.Stream(), texts, cut);
    } else {
      localization::detail::ParseProperties(file.Stream(), texts);
    }
  }
  if (cut.Found()) {
    WriteLogLine(GetLogPrefix(), "Text cut by a byte outside 7-bit ASCII in file \"",
                 url.LocalPath(), "\" at line ", cut.Line(), ", key \"", cut.Key(),
                 "\": write such characters as \\uXXXX escapes");
  }
  if (level >= 10) DumpProperties(std::cout, texts);
  localization::detail::MergeTexts(*mTranslations, locale, texts);
  return true;
}
