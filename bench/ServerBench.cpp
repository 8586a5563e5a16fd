// A server's request in its user's locale, from 1 to 15 threads: a random locale of five, 20
// lookups and 2 formatted texts, done with the service's Texts, with ICU's resource bundles and
// kept MessageFormats, and with GNU gettext's dgettext under uselocale. Each program builds its
// peers' files from one table of texts in a temporary directory of its own.
#include <benchmark/benchmark.h>
#include <libintl.h>
#include <locale.h>
#include <localization/Arguments.h>
#include <localization/Loc.h>
#include <localization/Texts.h>
#include <stdlib.h>
#include <unicode/fieldpos.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/resbund.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

constexpr size_t kLookups = 20;  // the plain texts of a request
constexpr size_t kLocaleCount = 5;

// One locale's texts in each peer's form. `item` is the text of the lookups, with %d for the
// text's number; `files` and `plural` the formatted texts as ICU and the service write them,
// `cFiles` and the `cPlural` forms as gettext writes them (printf formats, ngettext's forms).
struct LocaleTexts {
  const char* name;      // the locale
  const char* language;  // its files: NAME_language.properties, language.res, language/*.mo
  const char* item;
  const char* files;
  const char* plural;
  const char* cFiles;
  const char* pluralForms;  // gettext's Plural-Forms header
  std::array<const char*, 3> cPlural;
  const char* expectedFiles;   // `files` of "Ann" and 3
  const char* expectedPlural;  // `plural` of 3
};

const LocaleTexts kLocales[kLocaleCount] = {
    {"en_US",
     "en",
     "Text %d of the page",
     "{0} has {1} files",
     "{0,plural,one{# file} other{# files}}",
     "%s has %d files",
     "nplurals=2; plural=(n != 1);",
     {"%d file", "%d files", nullptr},
     "Ann has 3 files",
     "3 files"},
    {"fr_FR",
     "fr",
     "Texte %d de la page",
     "{0} a {1} fichiers",
     "{0,plural,one{# fichier} other{# fichiers}}",
     "%s a %d fichiers",
     "nplurals=2; plural=(n > 1);",
     {"%d fichier", "%d fichiers", nullptr},
     "Ann a 3 fichiers",
     "3 fichiers"},
    {"de_DE",
     "de",
     "Text %d der Seite",
     "{0} hat {1} Dateien",
     "{0,plural,one{# Datei} other{# Dateien}}",
     "%s hat %d Dateien",
     "nplurals=2; plural=(n != 1);",
     {"%d Datei", "%d Dateien", nullptr},
     "Ann hat 3 Dateien",
     "3 Dateien"},
    {"ja_JP",
     "ja",
     "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD"
     "\xE3\x82\xB9\xE3\x83\x88 %d",
     "{0}\xE3\x81\xAB\xE3\x81\xAF{1}\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
     "\xE3\x83\xAB",
     "{0,plural,other{#\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB}}",
     "%s\xE3\x81\xAB\xE3\x81\xAF%d\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
     "\xE3\x83\xAB",
     "nplurals=1; plural=0;",
     {"%d\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB", nullptr,
      nullptr},
     "Ann\xE3\x81\xAB\xE3\x81\xAF"
     "3\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
     "\xE3\x83\xAB",
     "3\xE5\x80\x8B\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"},
    {"pl_PL",
     "pl",
     "Tekst %d strony (\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87)",
     "{0} ma {1} plik\xC3\xB3w",
     "{0,plural,one{# plik} few{# pliki} many{# plik\xC3\xB3w} other{# pliku}}",
     "%s ma %d plik\xC3\xB3w",
     "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
     {"%d plik", "%d pliki", "%d plik\xC3\xB3w"},
     "Ann ma 3 plik\xC3\xB3w",
     "3 pliki"},
};

// The keys of the service and of ICU; gettext's keys are the English texts.
std::string ItemKey(size_t i) { return "page.text" + std::to_string(i); }
const char kFilesKey[] = "page.files";
const char kPluralKey[] = "page.plural";

std::string Item(const LocaleTexts& texts, size_t i) {
  std::string text = texts.item;
  text.replace(text.find("%d"), 2, std::to_string(i));
  return text;
}

// The user's name of every request, as a host holds it.
const std::string kName = "Ann";

// The requests' locales and counts in a random order fixed before timing, shared by the threads,
// which start at different places.
struct Requests {
  std::vector<uint8_t> locale;
  std::vector<int32_t> count;
};

const Requests& RandomRequests() {
  static const Requests requests = [] {
    Requests made;
    std::mt19937 random(3);
    for (size_t i = 0; i < (1 << 16); ++i) {
      made.locale.push_back(static_cast<uint8_t>(random() % kLocaleCount));
      made.count.push_back(static_cast<int32_t>(1 + random() % 50));
    }
    return made;
  }();
  return requests;
}

size_t FirstRequest(const benchmark::State& state) {
  return static_cast<size_t>(state.thread_index()) * 7919;
}

// Escapes every unit beyond ASCII as \uXXXX, as a properties file is written.
std::string PropertiesText(const std::string& utf8) {
  const icu::UnicodeString units = icu::UnicodeString::fromUTF8(utf8);
  std::string text;
  for (int32_t i = 0; i < units.length(); ++i) {
    const char16_t unit = units.charAt(i);
    if (unit < 0x80) {
      text += static_cast<char>(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
      text += escape;
    }
  }
  return text;
}

// Runs a command of the set-up; its output is dropped. True when it succeeded.
bool Run(const std::string& command) {
  // The paths are this process's own temporary directory: nothing in the command comes from
  // outside.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// ---------------------------------------------------------------------------------------------
// The service: the table as a database "server", NAME.properties for en_US and
// NAME_language.properties for the others, with a small "applications" beside it.

class ServiceSetup {
 public:
  static const ServiceSetup& Get() {
    static const ServiceSetup setup;
    return setup;
  }
  const Loc& Service() const { return mLoc; }

 private:
  ServiceSetup() : mLoc(Loc::Instance()) {
    mDirectory.Write("applications.properties", "app.name=Server\n");
    for (const LocaleTexts& texts : kLocales) {
      std::string file;
      for (size_t i = 0; i < kLookups; ++i) {
        file += ItemKey(i) + "=" + PropertiesText(Item(texts, i)) + "\n";
      }
      file += std::string(kFilesKey) + "=" + PropertiesText(texts.files) + "\n";
      file += std::string(kPluralKey) + "=" + PropertiesText(texts.plural) + "\n";
      const bool base = std::string(texts.name) == "en_US";
      mDirectory.Write(
          base ? "server.properties" : std::string("server_") + texts.language + ".properties",
          file);
    }
    KQ_TDict properties;
    properties["dev.dat.locale"].SetObject(KQ_TString(mDirectory.Path().c_str()));
    mLoc.SetContextProperties(properties);
    mLoc.AddDatabase("server");
  }

  loctest::TempDir mDirectory;
  Loc mLoc;
};

// The keys of a request, prepared once, as a generated accessor keeps them.
struct PreparedKeys {
  std::vector<localization::PreparedKey> items;
  localization::PreparedKey files{kFilesKey};
  localization::PreparedKey plural{kPluralKey};

  PreparedKeys() {
    for (size_t i = 0; i < kLookups; ++i) items.emplace_back(ItemKey(i));
  }
};

// One request: the user's locale's Texts from the service, its 20 texts found in place and the
// two texts formatted. Gives the formatted texts.
std::pair<KQ_TString, KQ_TString> ServiceRequest(const Loc& service, const PreparedKeys& keys,
                                                 size_t locale, int32_t count, size_t& found) {
  const localization::Texts texts = service.TextsFor(kLocales[locale].name);
  for (const localization::PreparedKey& key : keys.items) {
    const localization::TextView text = texts.Find(key);
    benchmark::DoNotOptimize(text);
    found += text ? 1 : 0;
  }
  return {localization::Translate(texts, keys.files, kName, count),
          localization::Translate(texts, keys.plural, count)};
}

void BM_ServerRequest(benchmark::State& state) {
  const Loc& service = ServiceSetup::Get().Service();
  const Requests& requests = RandomRequests();
  const PreparedKeys keys;
  for (size_t locale = 0; locale < kLocaleCount; ++locale) {
    size_t found = 0;
    const auto [files, plural] = ServiceRequest(service, keys, locale, 3, found);
    const localization::Texts texts = service.TextsFor(kLocales[locale].name);
    if (found != kLookups || texts.Find(keys.items[7]) != KQ_TString(Item(kLocales[locale], 7)) ||
        files != KQ_TString(kLocales[locale].expectedFiles) ||
        plural != KQ_TString(kLocales[locale].expectedPlural)) {
      state.SkipWithError(
          (std::string("the service's texts of ") + kLocales[locale].name + " are not the table's")
              .c_str());
      return;
    }
  }
  size_t next = FirstRequest(state);
  const size_t mask = requests.locale.size() - 1;
  size_t found = 0;
  for (auto _ : state) {
    const size_t at = next++ & mask;
    auto texts = ServiceRequest(service, keys, requests.locale[at], requests.count[at], found);
    benchmark::DoNotOptimize(texts);
  }
  if (found != kLookups * static_cast<size_t>(state.iterations())) {
    state.SkipWithError("a text was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

// The share of TextsFor in a request: the call alone, for the requests' locales.
void BM_TextsFor(benchmark::State& state) {
  const Loc& service = ServiceSetup::Get().Service();
  const Requests& requests = RandomRequests();
  size_t next = FirstRequest(state);
  const size_t mask = requests.locale.size() - 1;
  for (auto _ : state) {
    const localization::Texts texts =
        service.TextsFor(kLocales[requests.locale[next++ & mask]].name);
    benchmark::DoNotOptimize(texts);
  }
  state.SetItemsProcessed(state.iterations());
}

// The request with the five locales' Texts taken once by each thread, as a host that keeps them
// does: the lookups and formats alone, without TextsFor.
void BM_ServerRequestKeptTexts(benchmark::State& state) {
  const Loc& service = ServiceSetup::Get().Service();
  const Requests& requests = RandomRequests();
  const PreparedKeys keys;
  std::vector<localization::Texts> kept;
  for (const LocaleTexts& texts : kLocales) kept.push_back(service.TextsFor(texts.name));
  size_t next = FirstRequest(state);
  const size_t mask = requests.locale.size() - 1;
  size_t found = 0;
  for (auto _ : state) {
    const size_t at = next++ & mask;
    const localization::Texts& texts = kept[requests.locale[at]];
    for (const localization::PreparedKey& key : keys.items) {
      const localization::TextView text = texts.Find(key);
      benchmark::DoNotOptimize(text);
      found += text ? 1 : 0;
    }
    auto files = localization::Translate(texts, keys.files, kName, requests.count[at]);
    auto plural = localization::Translate(texts, keys.plural, requests.count[at]);
    benchmark::DoNotOptimize(files);
    benchmark::DoNotOptimize(plural);
  }
  if (found != kLookups * static_cast<size_t>(state.iterations())) {
    state.SkipWithError("a text was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// ICU: the table as resource bundles built by genrb (Debian's icu-devtools), root and one per
// language, opened once per locale and shared by the threads; each thread keeps its own
// MessageFormats. Choice: the bundles are shared, as ICU documents a ResourceBundle's const
// calls as safe from many threads, and MessageFormats are not.

class IcuSetup {
 public:
  static const IcuSetup& Get() {
    static const IcuSetup setup;
    return setup;
  }
  // Empty when the bundles are there; otherwise why not.
  const std::string& Error() const { return mError; }
  const icu::ResourceBundle& Bundle(size_t locale) const { return *mBundles[locale]; }

 private:
  IcuSetup() {
    const std::string path = mDirectory.Path() + "/";
    std::string command = "genrb -q -e UTF-8 -d " + Quoted(path);
    auto write = [&](const std::string& name, const LocaleTexts& texts) {
      std::string source = name + ":table {\n";
      for (size_t i = 0; i < kLookups; ++i) {
        source += "  \"" + ItemKey(i) + "\" { \"" + Item(texts, i) + "\" }\n";
      }
      source += std::string("  \"") + kFilesKey + "\" { \"" + texts.files + "\" }\n";
      source += std::string("  \"") + kPluralKey + "\" { \"" + texts.plural + "\" }\n";
      source += "}\n";
      command += " " + Quoted(mDirectory.Write(name + ".txt", source));
    };
    write("root", kLocales[0]);
    for (const LocaleTexts& texts : kLocales) write(texts.language, texts);
    if (!Run(command)) {
      mError = "genrb (package icu-devtools) did not build the bundles";
      return;
    }
    for (const LocaleTexts& texts : kLocales) {
      UErrorCode status = U_ZERO_ERROR;
      auto bundle =
          std::make_unique<icu::ResourceBundle>(path.c_str(), icu::Locale(texts.name), status);
      if (U_FAILURE(status)) {
        mError = std::string("ICU cannot open the bundle of ") + texts.name;
        return;
      }
      mBundles.push_back(std::move(bundle));
    }
  }

  loctest::TempDir mDirectory;
  std::string mError;
  std::vector<std::unique_ptr<icu::ResourceBundle>> mBundles;
};

// A thread's MessageFormats of one locale's two formatted texts, made once.
struct IcuKeptFormats {
  std::unique_ptr<icu::MessageFormat> files;
  std::unique_ptr<icu::MessageFormat> plural;
};

// One request on ICU: the 20 texts from the user's locale's bundle (aliases of the bundle's
// storage, no copy) and the two texts formatted on the thread's kept formats, with Formattables
// made from the C++ values.
std::pair<icu::UnicodeString, icu::UnicodeString> IcuRequest(const icu::ResourceBundle& bundle,
                                                             const IcuKeptFormats& formats,
                                                             const std::vector<std::string>& keys,
                                                             int32_t count, size_t& found) {
  for (const std::string& key : keys) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = bundle.getStringEx(key.c_str(), status);
    benchmark::DoNotOptimize(text);
    found += U_SUCCESS(status) ? 1 : 0;
  }
  std::pair<icu::UnicodeString, icu::UnicodeString> result;
  UErrorCode status = U_ZERO_ERROR;
  icu::FieldPosition ignored(icu::FieldPosition::DONT_CARE);
  const icu::Formattable filesArgs[] = {icu::Formattable(icu::UnicodeString::fromUTF8(kName)),
                                        icu::Formattable(count)};
  formats.files->format(filesArgs, 2, result.first, ignored, status);
  const icu::Formattable pluralArgs[] = {icu::Formattable(count)};
  formats.plural->format(pluralArgs, 1, result.second, ignored, status);
  if (U_FAILURE(status)) found = 0;  // reported as a text not found
  return result;
}

void BM_IcuServerRequest(benchmark::State& state) {
  const IcuSetup& setup = IcuSetup::Get();
  if (!setup.Error().empty()) {
    state.SkipWithError(setup.Error().c_str());
    return;
  }
  const Requests& requests = RandomRequests();
  std::vector<std::string> keys;
  for (size_t i = 0; i < kLookups; ++i) keys.push_back(ItemKey(i));
  IcuKeptFormats formats[kLocaleCount];
  for (size_t locale = 0; locale < kLocaleCount; ++locale) {
    const icu::ResourceBundle& bundle = setup.Bundle(locale);
    const icu::Locale icuLocale(kLocales[locale].name);
    UErrorCode status = U_ZERO_ERROR;
    formats[locale].files = std::make_unique<icu::MessageFormat>(
        bundle.getStringEx(kFilesKey, status), icuLocale, status);
    formats[locale].plural = std::make_unique<icu::MessageFormat>(
        bundle.getStringEx(kPluralKey, status), icuLocale, status);
    size_t found = 0;
    const auto [files, plural] = IcuRequest(bundle, formats[locale], keys, 3, found);
    UErrorCode itemStatus = U_ZERO_ERROR;
    if (U_FAILURE(status) || found != kLookups ||
        bundle.getStringEx(keys[7].c_str(), itemStatus) !=
            icu::UnicodeString::fromUTF8(Item(kLocales[locale], 7)) ||
        files != icu::UnicodeString::fromUTF8(kLocales[locale].expectedFiles) ||
        plural != icu::UnicodeString::fromUTF8(kLocales[locale].expectedPlural)) {
      state.SkipWithError(
          (std::string("ICU's texts of ") + kLocales[locale].name + " are not the table's")
              .c_str());
      return;
    }
  }
  size_t next = FirstRequest(state);
  const size_t mask = requests.locale.size() - 1;
  size_t found = 0;
  for (auto _ : state) {
    const size_t at = next++ & mask;
    const size_t locale = requests.locale[at];
    auto texts = IcuRequest(setup.Bundle(locale), formats[locale], keys, requests.count[at], found);
    benchmark::DoNotOptimize(texts);
  }
  if (found != kLookups * static_cast<size_t>(state.iterations())) {
    state.SkipWithError("a text was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------------------------
// GNU gettext: the table as catalogues built by msgfmt (Debian's gettext), the English texts as
// their message ids, and the five locales compiled by localedef (Debian's locales) into the
// temporary directory, so that the benchmark needs no locale installed on the machine. A thread
// switches to the request's locale with uselocale, as a gettext server does.

const char kDomain[] = "locbench";

class GettextSetup {
 public:
  static const GettextSetup& Get() {
    static const GettextSetup setup;
    return setup;
  }
  ~GettextSetup() {
    for (locale_t locale : mLocales) freelocale(locale);
  }
  GettextSetup(const GettextSetup&) = delete;
  GettextSetup& operator=(const GettextSetup&) = delete;

  // Empty when the catalogues and the locales are there; otherwise why not.
  const std::string& Error() const { return mError; }
  locale_t Locale(size_t locale) const { return mLocales[locale]; }

 private:
  GettextSetup() {
    const std::string root = mDirectory.Path();
    std::filesystem::create_directories(root + "/locales");
    for (const LocaleTexts& texts : kLocales) {
      std::string po = std::string("msgid \"\"\nmsgstr \"\"\n") +
                       "\"Content-Type: text/plain; charset=UTF-8\\n\"\n" +
                       "\"Plural-Forms: " + texts.pluralForms + "\\n\"\n\n";
      for (size_t i = 0; i < kLookups; ++i) {
        po += "msgid \"" + Item(kLocales[0], i) + "\"\nmsgstr \"" + Item(texts, i) + "\"\n\n";
      }
      po +=
          std::string("msgid \"") + kLocales[0].cFiles + "\"\nmsgstr \"" + texts.cFiles + "\"\n\n";
      po += std::string("msgid \"") + kLocales[0].cPlural[0] + "\"\nmsgid_plural \"" +
            kLocales[0].cPlural[1] + "\"\n";
      for (size_t form = 0; form < texts.cPlural.size() && texts.cPlural[form] != nullptr; ++form) {
        po += "msgstr[" + std::to_string(form) + "] \"" + texts.cPlural[form] + "\"\n";
      }
      const std::string source = mDirectory.Write(std::string("po/") + texts.language + ".po", po);
      const std::string catalogue = mDirectory.Write(
          std::string("messages/") + texts.language + "/LC_MESSAGES/" + kDomain + ".mo", "");
      if (!Run("msgfmt -o " + Quoted(catalogue) + " " + Quoted(source))) {
        mError =
            std::string("msgfmt (package gettext) did not build the catalogue of ") + texts.name;
        return;
      }
      // localedef warns about the locale sources of several languages and exits with 1 though
      // it wrote the locale; newlocale below tells whether it is there.
      Run("localedef -i " + std::string(texts.name) + " -f UTF-8 " +
          Quoted(root + "/locales/" + texts.name + ".UTF-8"));
    }
    if (bindtextdomain(kDomain, (root + "/messages").c_str()) == nullptr) {
      mError = "bindtextdomain failed";
      return;
    }
    // glibc reads LOCPATH at each newlocale: the locales are read from the directory, then the
    // variable is as before.
    const char* before = std::getenv("LOCPATH");
    const std::optional<std::string> saved =
        before == nullptr ? std::nullopt : std::optional<std::string>(before);
    setenv("LOCPATH", (root + "/locales").c_str(), 1);
    for (const LocaleTexts& texts : kLocales) {
      const locale_t locale =
          newlocale(LC_ALL_MASK, (std::string(texts.name) + ".UTF-8").c_str(), nullptr);
      if (locale == nullptr) {
        mError = std::string("localedef (packages locales, libc-bin) could not make the locale ") +
                 texts.name + ".UTF-8";
        break;
      }
      mLocales.push_back(locale);
    }
    if (saved) {
      setenv("LOCPATH", saved->c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
    // LANGUAGE, when set, would choose gettext's catalogue over the thread's locale.
    unsetenv("LANGUAGE");
  }

  loctest::TempDir mDirectory;
  std::string mError;
  std::vector<locale_t> mLocales;
};

// One request on gettext: the thread switched to the user's locale, the 20 texts looked up by
// their English ids, and the two texts formatted by snprintf from the translated formats.
std::pair<std::string, std::string> GettextRequest(locale_t locale,
                                                   const std::vector<std::string>& ids,
                                                   int32_t count, size_t& found) {
  uselocale(locale);
  for (const std::string& id : ids) {
    const char* text = dgettext(kDomain, id.c_str());
    benchmark::DoNotOptimize(text);
    found += text != id.c_str() ? 1 : 0;  // gettext gives the id itself when it has no text
  }
  std::pair<std::string, std::string> result;
  char buffer[256];
  // The formats are the catalogue's, checked against the table in the set-up.
  std::snprintf(buffer, sizeof buffer, dgettext(kDomain, kLocales[0].cFiles), kName.c_str(), count);
  result.first = buffer;
  std::snprintf(buffer, sizeof buffer,
                dngettext(kDomain, kLocales[0].cPlural[0], kLocales[0].cPlural[1],
                          static_cast<unsigned long>(count)),
                count);
  result.second = buffer;
  return result;
}

void BM_GettextServerRequest(benchmark::State& state) {
  const GettextSetup& setup = GettextSetup::Get();
  if (!setup.Error().empty()) {
    state.SkipWithError(setup.Error().c_str());
    return;
  }
  const Requests& requests = RandomRequests();
  std::vector<std::string> ids;
  for (size_t i = 0; i < kLookups; ++i) ids.push_back(Item(kLocales[0], i));
  for (size_t locale = 0; locale < kLocaleCount; ++locale) {
    size_t found = 0;
    const auto [files, plural] = GettextRequest(setup.Locale(locale), ids, 3, found);
    const std::string item = dgettext(kDomain, ids[7].c_str());
    uselocale(LC_GLOBAL_LOCALE);
    if (found != kLookups || item != Item(kLocales[locale], 7) ||
        files != kLocales[locale].expectedFiles || plural != kLocales[locale].expectedPlural) {
      state.SkipWithError(
          (std::string("gettext's texts of ") + kLocales[locale].name + " are not the table's")
              .c_str());
      return;
    }
  }
  size_t next = FirstRequest(state);
  const size_t mask = requests.locale.size() - 1;
  size_t found = 0;
  for (auto _ : state) {
    const size_t at = next++ & mask;
    auto texts = GettextRequest(setup.Locale(requests.locale[at]), ids, requests.count[at], found);
    benchmark::DoNotOptimize(texts);
  }
  uselocale(LC_GLOBAL_LOCALE);
  if (found != kLookups * static_cast<size_t>(state.iterations())) {
    state.SkipWithError("a text was not found");
  }
  state.SetItemsProcessed(state.iterations());
}

// The threads of a server on a machine of 15 cores, one to all; items_per_second is the
// requests of all threads per second.
void ServerThreads(benchmark::internal::Benchmark* benchmark) {
  benchmark->Threads(1)->Threads(4)->Threads(8)->Threads(15)->UseRealTime();
}
BENCHMARK(BM_ServerRequest)->Apply(ServerThreads);
BENCHMARK(BM_IcuServerRequest)->Apply(ServerThreads);
BENCHMARK(BM_GettextServerRequest)->Apply(ServerThreads);
BENCHMARK(BM_TextsFor)->Apply(ServerThreads);
BENCHMARK(BM_ServerRequestKeptTexts)->Apply(ServerThreads);

}  // namespace
