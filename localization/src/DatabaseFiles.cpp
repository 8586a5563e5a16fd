// The rules of a database's files: the directory that the context properties name, the files of
// a load for a locale and the databases and locales of given files, their names confined to the
// directory, and the debug listing.
#include "DatabaseFiles.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <map>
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

bool IsKnownLanguage(const std::string& code) {
  for (const char* const* known = icu::Locale::getISOLanguages(); *known != nullptr; ++known) {
    if (code == *known) return true;
  }
  return false;
}

// The language code that `suffix` starts with, in lower case: two or three letters, alone or
// followed by '_' or '-'; empty when there is none. Choice: letters in lower case are taken as
// a language, as loading builds them; others (DE, Fr) and a '-' (de-CH) only for a language
// that ICU knows, so that a file named with a wrong case or a BCP 47 tag is still taken for the
// locale it was meant for, but the base file NAME_UI of a database of its own is not.
std::string LeadingLanguage(const std::string& suffix) {
  for (size_t length : {2u, 3u}) {
    if (suffix.size() < length ||
        (suffix.size() > length && suffix[length] != '_' && suffix[length] != '-')) {
      continue;
    }
    std::string code;
    bool lower = true;
    for (size_t i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(suffix[i]);
      if (!std::isalpha(c) || c >= 0x80) return "";
      lower = lower && std::islower(c);
      code += static_cast<char>(std::tolower(c));
    }
    const bool dashed = suffix.size() > length && suffix[length] == '-';
    if ((lower && !dashed) || IsKnownLanguage(code)) return code;
  }
  return "";
}

// True when loading builds `suffix` for some locale. CandidateParts builds the parts of a locale
// from ICU's names for it (its language, language_COUNTRY, language_Script, its full name), and
// each of those is its own ICU name; so a suffix is built exactly when ICU's name for it is
// itself.
bool LoadingBuilds(const std::string& suffix) {
  const icu::Locale locale(suffix.c_str());
  return locale.isBogus() || suffix == locale.getName();  // bogus: no name to offer instead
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

std::string RenamedOldCode(const std::string& suffix) {
  static const std::map<std::string, std::string> kOld = {{"iw", "he"}, {"in", "id"}, {"ji", "yi"}};
  auto it = kOld.find(suffix.substr(0, 2));
  if (it == kOld.end() || (suffix.size() > 2 && suffix[2] != '_')) return "";
  return it->second + suffix.substr(2);
}

std::map<std::string, FoundDatabase> FindDatabases(const std::vector<std::string>& stems) {
  std::vector<std::string> byLength = stems;
  std::stable_sort(byLength.begin(), byLength.end(),
                   [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  std::map<std::string, FoundDatabase> databases;
  for (const std::string& stem : byLength) {
    std::string owner;
    std::string suffix;
    bool found = false;
    for (size_t cut = stem.rfind('_'); cut != std::string::npos && !found;
         cut = cut == 0 ? std::string::npos : stem.rfind('_', cut - 1)) {
      const std::string name = stem.substr(0, cut);
      const std::string rest = stem.substr(cut + 1);
      auto it = databases.find(name);
      if (it != databases.end() && it->second.hasBase && !LeadingLanguage(rest).empty()) {
        owner = name;
        suffix = rest;
        found = true;
      }
    }
    if (!found) {
      // No base: the shortest name whose suffix starts with a known language makes it an orphan.
      const size_t cut = stem.find('_');
      for (size_t at = cut; at != std::string::npos; at = stem.find('_', at + 1)) {
        const std::string language = LeadingLanguage(stem.substr(at + 1));
        if (!language.empty() && IsKnownLanguage(language)) {
          owner = stem.substr(0, at);
          suffix = stem.substr(at + 1);
          found = true;
          break;
        }
      }
      if (!found) {
        FoundDatabase& database = databases[stem];
        database.name = stem;
        database.hasBase = true;
        continue;
      }
    }
    FoundDatabase& database = databases[owner];
    database.name = owner;
    // Choice: a file named with one of Java's old codes is not read for he, id or yi users
    // (loading builds the new codes only), so it is misnamed, to be renamed.
    const bool builds = LoadingBuilds(suffix) && RenamedOldCode(suffix).empty();
    (builds ? database.translations : database.misnamed)[suffix] = DatabaseFileName(owner, suffix);
  }
  auto lower = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  // Choice: only a difference of case makes an orphan another database's translation (a name
  // typed on a system that ignores case); another name may be a database of its own.
  for (auto& [name, database] : databases) {
    if (database.hasBase) continue;
    for (const auto& [other, candidate] : databases) {
      if (candidate.hasBase && lower(other) == lower(name)) database.meant = other;
    }
  }
  return databases;
}

void DumpProperties(std::ostream& out, const TextMap& map) {
  map.ForEachInOrder([&out](const KQ_TString& key, const KQ_TString& text) {
    out << key << " = " << text << std::endl;
  });
}

}  // namespace localization::detail
