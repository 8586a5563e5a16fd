// The rules of a database's files: the directory that the context properties name, the files of
// a load for a locale, their names confined to the directory, and the debug listing.
#include "DatabaseFiles.h"

#include <unicode/locid.h>

#include <string>

#include "LogLine.h"

namespace localization::detail {

namespace {

// A database is a family of files inside one directory: a name part holding a path separator
// or a NUL (which would cut the path short) could name a file elsewhere, so it is refused.
void CheckConfined(const KQ_TString& part) {
  for (int32_t i = 0; i < part.Length(); ++i) {
    char16_t unit = part.UnitAt(i);
    if (unit == u'/' || unit == u'\0') {
      throw KQ_EException(std::string("database file name part \"") + part.CharData() +
                          "\" holds a path separator or a NUL");
    }
  }
}

// The named location as a URL, from the KQ_TString value of `key`.
KQ_TURL PropertyLocation(const KQ_TDict& properties, const char* key) {
  return KQ_TURL::LocalToURL(KQ_DYNAMIC_CAST(KQ_TString, properties.Get(KQ_TString(key))));
}

}  // namespace

std::optional<KQ_TURL> DatabaseDirectory(const KQ_TDict& properties) {
  KQ_TURL directory = PropertyLocation(properties, "dev.dat.locale");
  if (KQ_TFileInfo::Exists(directory)) return directory;
  directory = PropertyLocation(properties, "kq.client.root").Resolve("dat/locale/");
  if (KQ_TFileInfo::Exists(directory)) return directory;
  return std::nullopt;
}

std::vector<std::string> CandidateParts(const std::string& locale) {
  if (locale == "en_US") return {};
  const icu::Locale icuLocale(locale.c_str());
  const std::string language = icuLocale.getLanguage();
  const std::string country = icuLocale.getCountry();
  // Joined as MakePropertiesURL joins two parts: an empty one adds nothing.
  const std::string both =
      language.empty() || country.empty() ? language + country : language + "_" + country;
  return {language, both, icuLocale.getName()};
}

std::string DatabaseFileName(const std::string& name, const std::string& part) {
  return part.empty() ? name + ".properties" : name + "_" + part + ".properties";
}

KQ_TURL MakePropertiesURL(const KQ_TURL& base, const KQ_TString& name, const KQ_TString& part1,
                          const KQ_TString& part2) {
  CheckConfined(name);
  CheckConfined(part1);
  CheckConfined(part2);
  KQ_TString fileName(name);
  if (part1.Length() != 0) {
    fileName.AppendChar('_');
    fileName.Append(part1);
  }
  if (part2.Length() != 0) {
    fileName.AppendChar('_');
    fileName.Append(part2);
  }
  fileName.AppendCString(".properties");
  return KQ_TURL(base).Resolve(fileName);
}

std::vector<KQ_TURL> DatabaseFileURLs(const KQ_TURL& directory, const KQ_TString& name,
                                      const KQ_TString& locale) {
  const KQ_TString& none = KQ_TString::sEmpty;
  std::vector<KQ_TURL> files = {MakePropertiesURL(directory, name, none, none)};
  if (locale == "en_US") return files;
  // The parts as ICU gives them, each a KQ_TString of its own: language and country stay two
  // parts of MakePropertiesURL, joined by its underscore.
  const icu::Locale icuLocale(locale.CharData());
  const KQ_TString language(icuLocale.getLanguage());
  const KQ_TString country(icuLocale.getCountry());
  const KQ_TString fullName(icuLocale.getName());
  // Held as their text forms, each loaded through a URL made again from it; duplicates stay: a
  // file named twice is read, listed and merged twice, and counts twice.
  for (const KQ_TString& candidate : {
           MakePropertiesURL(directory, name, language, none).ToString(),
           MakePropertiesURL(directory, name, language, country).ToString(),
           MakePropertiesURL(directory, name, fullName, none).ToString(),
       }) {
    files.emplace_back(candidate);
  }
  return files;
}

void DumpProperties(std::ostream& out, const TextMap& map) {
  map.ForEachInOrder([&out](const KQ_TString& key, const KQ_TString& text) {
    out << key << " = " << text << std::endl;
  });
}

}  // namespace localization::detail
