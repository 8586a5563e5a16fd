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
  const std::string script = icuLocale.getScript();
  const std::string country = icuLocale.getCountry();
  // Joined as MakePropertiesURL joins two parts: an empty one adds nothing.
  auto join = [](const std::string& a, const std::string& b) {
    return a.empty() || b.empty() ? a + b : a + "_" + b;
  };
  std::vector<std::string> parts = {language, join(language, country)};
  // Choice: the file of language and script comes after that of language and country, so its
  // texts win over them (a Latin-script reader of sr_Latn_RS gets sr_Latn's texts, not the
  // Cyrillic sr_RS ones), and before the full name's. Only a locale with a script has it.
  if (!script.empty()) parts.push_back(join(language, script));
  parts.push_back(icuLocale.getName());
  return parts;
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
  // Held as their text forms, each loaded through a URL made again from it; duplicates stay: a
  // file named twice is read, listed and merged twice, and counts twice.
  for (const std::string& part : CandidateParts(locale.CharData())) {
    files.emplace_back(MakePropertiesURL(directory, name, KQ_TString(part), none).ToString());
  }
  return files;
}

void DumpProperties(std::ostream& out, const TextMap& map) {
  map.ForEachInOrder([&out](const KQ_TString& key, const KQ_TString& text) {
    out << key << " = " << text << std::endl;
  });
}

}  // namespace localization::detail
