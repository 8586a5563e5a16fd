// LocaleViews: the snapshots of TextsFor, made by the loading rules of AddDatabase, and the choice
// of a locale from a user's list with ICU's LocaleMatcher.
#include "LocaleViews.h"

#include <unicode/localematcher.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "DatabaseLoading.h"
#include "LogLine.h"

namespace localization::detail {

namespace {

const char kApplications[] = "applications";
const char kBaseLocale[] = "en_US";

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(const std::string& text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A weight of a locale list, "0" to "1" with at most three decimals; nothing when malformed.
std::optional<double> ParseWeight(std::string_view text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  double weight = text[0] - '0';
  if (text.size() == 1) return weight;
  if (text[1] != '.' || text.size() > 5) return std::nullopt;
  double scale = 0.1;
  for (size_t i = 2; i < text.size(); ++i, scale /= 10) {
    if (!IsAsciiDigit(text[i])) return std::nullopt;
    weight += scale * (text[i] - '0');
  }
  return weight <= 1.0 ? std::optional<double>(weight) : std::nullopt;
}

}  // namespace

std::optional<icu::Locale> ParseLocaleName(std::string_view name) {
  // Choice: a name is letters, digits, '_' and '-' (and '@', '=', ';' of keywords), at most 100
  // bytes; anything else (a path, a blank, a control byte) is malformed, never handed to ICU.
  if (name.size() > 100) return std::nullopt;
  for (char c : name) {
    if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '_' && c != '-' && c != '@' && c != '=' &&
        c != ';') {
      return std::nullopt;
    }
  }
  const std::string text(name);
  icu::Locale locale;
  if (text.find('-') != std::string::npos) {
    UErrorCode status = U_ZERO_ERROR;
    locale = icu::Locale::forLanguageTag(text, status);
    if (U_FAILURE(status)) return std::nullopt;
  } else {
    locale = icu::Locale(text.c_str());
  }
  if (locale.isBogus()) return std::nullopt;
  const std::string language = locale.getLanguage();
  const std::string script = locale.getScript();
  const std::string country = locale.getCountry();
  const bool languageOk = language.empty() || ((language.size() == 2 || language.size() == 3) &&
                                               AllOf(language, IsAsciiAlpha));
  const bool scriptOk = script.empty() || (script.size() == 4 && AllOf(script, IsAsciiAlpha));
  const bool countryOk = country.empty() || (country.size() == 2 && AllOf(country, IsAsciiAlpha)) ||
                         (country.size() == 3 && AllOf(country, IsAsciiDigit));
  if (!languageOk || !scriptOk || !countryOk) return std::nullopt;
  if (language.empty() && !text.empty() && text[0] != '_') return std::nullopt;
  return locale;
}

std::vector<icu::Locale> DesiredLocales(std::string_view list, bool& malformed) {
  struct Desired {
    icu::Locale locale;
    double weight;
  };
  std::vector<Desired> desired;
  if (list.size() > kMaxListBytes) {
    malformed = true;
    list = list.substr(0, kMaxListBytes);
    const size_t comma = list.rfind(',');
    list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
  }
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view part = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (part.empty()) continue;
    if (desired.size() == kMaxListEntries) {
      malformed = true;
      break;
    }
    const size_t semicolon = part.find(';');
    const std::string_view tag = Trim(part.substr(0, semicolon));
    double weight = 1.0;
    bool ok = true;
    for (std::string_view rest = semicolon == std::string_view::npos ? std::string_view()
                                                                     : part.substr(semicolon + 1);
         ok && !rest.empty();) {
      const size_t next = rest.find(';');
      const std::string_view parameter = Trim(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
      if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') ||
          parameter[1] != '=') {
        ok = false;
        break;
      }
      const std::optional<double> parsed = ParseWeight(Trim(parameter.substr(2)));
      ok = parsed.has_value();
      if (ok) weight = *parsed;
    }
    if (tag == "*") continue;  // any language: what the base texts give anyway
    const std::optional<icu::Locale> locale = ok ? ParseLocaleName(tag) : std::nullopt;
    if (!locale || tag.empty()) {
      malformed = true;
      continue;
    }
    if (weight > 0) desired.push_back({*locale, weight});  // a weight of 0 refuses the locale
  }
  std::stable_sort(desired.begin(), desired.end(),
                   [](const Desired& a, const Desired& b) { return a.weight > b.weight; });
  std::vector<icu::Locale> locales;
  locales.reserve(desired.size());
  for (Desired& d : desired) locales.push_back(std::move(d.locale));
  return locales;
}

LocaleViews::LocaleViews(const LocaleViews& other) {
  const std::lock_guard<std::mutex> lock(other.mMutex);
  mSink = other.mSink;
  mDatabases = other.mDatabases;
  mEpoch = other.mEpoch;
  mViews = other.mViews;
  mSupported = other.mSupported;
  mSupportedDatabases = other.mSupportedDatabases;
  mSupportedEpoch = other.mSupportedEpoch;
  mReportedName = other.mReportedName;
  mReportedList = other.mReportedList;
}

void LocaleViews::MergeProperties(KQ_TDict& properties, const KQ_TDict& update) {
  const std::lock_guard<std::mutex> lock(mMutex);
  properties.Merge(update);
  ++mEpoch;
}

void LocaleViews::SetSink(localization::DiagnosticSink sink) {
  LogSink shared;
  if (sink) shared = std::make_shared<const localization::DiagnosticSink>(std::move(sink));
  const std::lock_guard<std::mutex> lock(mMutex);
  mSink = std::move(shared);
}

LogSink LocaleViews::Sink() const {
  const std::lock_guard<std::mutex> lock(mMutex);
  return mSink;
}

void LocaleViews::AddDatabase(const KQ_TString& name) {
  const std::lock_guard<std::mutex> lock(mMutex);
  if (mDatabases.empty()) mDatabases.emplace_back(kApplications);
  if (std::find(mDatabases.begin(), mDatabases.end(), name) == mDatabases.end()) {
    mDatabases.push_back(name);
  }
}

std::shared_ptr<const TextsSnapshot> LocaleViews::Load(const icu::Locale& locale,
                                                       const KQ_TDict& properties,
                                                       const TextsSnapshot* base,
                                                       size_t from) const {
  auto snapshot = std::make_shared<TextsSnapshot>();
  snapshot->locale = KQ_TString(locale.getName());
  snapshot->icuLocale = locale;
  try {
    snapshot->logPrefix = LogPrefixOf(properties);
  } catch (const KQ_EException&) {
    // A prefix of the wrong class: the snapshot's own lines go without one, as the loader's do.
  }
  snapshot->sink = mSink;
  if (base != nullptr) snapshot->texts = base->texts;
  TextMap& texts = snapshot->texts;
  const std::vector<KQ_TString> databases =
      mDatabases.empty() ? std::vector<KQ_TString>{KQ_TString(kApplications)} : mDatabases;
  for (size_t i = from; i < databases.size(); ++i) {
    // Every file of every database goes into the one map, later ones overriding earlier ones.
    const LoadSettings settings{properties, mSink};
    LoadDatabaseFiles(
        settings, databases[i], snapshot->locale,
        [&settings, &texts](const KQ_TURL& url, std::vector<DatabaseLoad::CutText>*) {
          return ReadPropertiesFile(
              settings, url, &texts, [&texts](TextMap&& file) { texts.Merge(std::move(file)); },
              nullptr);
        },
        nullptr);
  }
  return snapshot;
}

std::shared_ptr<const TextsView> LocaleViews::ViewFor(std::string_view name,
                                                      const KQ_TDict& properties) {
  std::optional<icu::Locale> parsed = ParseLocaleName(name);
  const std::lock_guard<std::mutex> lock(mMutex);
  if (!parsed) {
    // Choice: a malformed name gets the texts of en_US, the base files alone; it is reported
    // the first time only, so that a stream of bad requests cannot flood the diagnostic stream.
    if (!mReportedName) {
      mReportedName = true;
      KQ_TString prefix;
      try {
        prefix = LogPrefixOf(properties);
      } catch (const KQ_EException&) {
      }
      WriteLogLine(mSink, prefix, "Malformed locale name \"", PrintableValue(name),
                   "\": the base texts are given");
    }
    parsed = icu::Locale(kBaseLocale);
  }
  const std::string key = parsed->getName();
  const size_t databases = std::max<size_t>(mDatabases.size(), 1);
  Entry& entry = mViews[key];
  if (entry.view != nullptr && entry.epoch == mEpoch && entry.databases == databases) {
    return entry.view;
  }
  // Only databases were added since: the new ones are read over a copy of the snapshot.
  const bool extend = entry.view != nullptr && entry.epoch == mEpoch;
  std::shared_ptr<const TextsSnapshot> snapshot =
      Load(*parsed, properties, extend ? &entry.view->Snapshot() : nullptr,
           extend ? entry.databases : 0);
  entry.view = std::make_shared<const TextsView>(std::move(snapshot), KQ_TString(), nullptr);
  entry.databases = databases;
  entry.epoch = mEpoch;
  return entry.view;
}

std::vector<std::string> LocaleViews::SupportedLocales(const KQ_TDict& properties) const {
  std::vector<std::string> locales = {kBaseLocale};
  std::optional<KQ_TURL> directory;
  try {
    directory = DatabaseDirectory(properties);
  } catch (const KQ_EException&) {
    return locales;  // settings of the wrong class: AddDatabase and TextsFor report them
  }
  if (!directory) return locales;
  const std::vector<KQ_TString> databases =
      mDatabases.empty() ? std::vector<KQ_TString>{KQ_TString(kApplications)} : mDatabases;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory->LocalPath(), error), end;
       !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    const std::string suffix = ".properties";
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    for (const KQ_TString& database : databases) {
      const std::string prefix = std::string(database.CharData()) + "_";
      if (file.size() <= prefix.size() + suffix.size() || file.compare(0, prefix.size(), prefix)) {
        continue;
      }
      const std::string part =
          file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
      const std::optional<icu::Locale> locale = ParseLocaleName(part);
      if (!locale || std::string(locale->getLanguage()).empty()) continue;
      const std::string localeName = locale->getName();
      if (std::find(locales.begin(), locales.end(), localeName) == locales.end()) {
        locales.push_back(localeName);
      }
    }
  }
  return locales;
}

KQ_TString LocaleViews::BestLocale(std::string_view userLocales, const KQ_TDict& properties) {
  bool malformed = false;
  const std::vector<icu::Locale> desired = DesiredLocales(userLocales, malformed);
  std::vector<icu::Locale> supported;
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    if (malformed && !mReportedList) {
      mReportedList = true;
      KQ_TString prefix;
      try {
        prefix = LogPrefixOf(properties);
      } catch (const KQ_EException&) {
      }
      WriteLogLine(mSink, prefix, "Malformed parts of the locale list \"",
                   PrintableValue(userLocales), "\" are left out");
    }
    const size_t databases = std::max<size_t>(mDatabases.size(), 1);
    if (mSupportedDatabases != databases || mSupportedEpoch != mEpoch) {
      mSupported = SupportedLocales(properties);
      mSupportedDatabases = databases;
      mSupportedEpoch = mEpoch;
    }
    for (const std::string& name : mSupported) supported.emplace_back(name.c_str());
  }
  if (desired.empty()) return KQ_TString(kBaseLocale);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale base(kBaseLocale);
  icu::LocaleMatcher matcher = icu::LocaleMatcher::Builder()
                                   .setSupportedLocales(supported.begin(), supported.end())
                                   .setDefaultLocale(&base)
                                   .build(status);
  if (U_FAILURE(status)) return KQ_TString(kBaseLocale);
  icu::Locale::RangeIterator<std::vector<icu::Locale>::const_iterator> range(desired.begin(),
                                                                             desired.end());
  const icu::LocaleMatcher::Result result = matcher.getBestMatchResult(range, status);
  if (U_FAILURE(status) || result.getSupportedIndex() < 0) return KQ_TString(kBaseLocale);
  // The supported locale with the user's region and variants: a Swiss reader of the French
  // texts gets fr_CH, and with it Swiss numbers and dates.
  const icu::Locale resolved = result.makeResolvedLocale(status);
  if (U_FAILURE(status) || resolved.isBogus()) {
    return KQ_TString(result.getSupportedLocale()->getName());
  }
  return KQ_TString(resolved.getName());
}

}  // namespace localization::detail
