// LocaleViews: the snapshots of TextsFor, made by the loading rules of AddDatabase, and the choice
// of a locale from a user's list with ICU's LocaleMatcher.
#include "LocaleViews.h"

#include <unicode/localematcher.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <utility>

#include "DatabaseLoading.h"
#include "KeptFormats.h"
#include "LocaleNames.h"
#include "LogLine.h"

namespace localization::detail {

namespace {

const char kApplications[] = "applications";
const char kBaseLocale[] = "en_US";

}  // namespace

LocaleViews::LocaleViews() : mDatabases{KQ_TString(kApplications)} {}

LocaleViews::LocaleViews(const LocaleViews& other) {
  const std::lock_guard<std::mutex> lock(other.mMutex);
  mSink = other.mSink;
  mDatabases = other.mDatabases;
  mEpoch = other.mEpoch;
  mViews = other.mViews;  // the names as written point into the other's map: not copied, nor
                          // the table published from them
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
  Publish();  // no view is current any more: TextsFor makes them anew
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
  if (std::find(mDatabases.begin(), mDatabases.end(), name) == mDatabases.end()) {
    mDatabases.push_back(name);
    Publish();  // no view holds the new database: TextsFor reads its files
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
  for (size_t i = from; i < mDatabases.size(); ++i) {
    // Every file of every database goes into the one map, later ones overriding earlier ones.
    const LoadSettings settings{properties, mSink};
    LoadDatabaseFiles(
        settings, mDatabases[i], snapshot->locale,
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
  // The usual request: a name asked for before, whose snapshot is current.
  if (std::shared_ptr<const TextsView> found = FindPublished(name)) return found;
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
  const size_t databases = mDatabases.size();
  const std::string key = parsed->getName();
  const auto place = mViews.try_emplace(key).first;
  // Choice: at most kMaxAliases names as written are remembered (hostile requests can write many
  // of one locale); a name beyond them is read by ICU at every call.
  const bool named =
      mAliases.size() < kMaxAliases && mAliases.emplace(std::string(name), place).second;
  Entry& entry = place->second;
  const size_t stripe = StripeNumber() % kStripes;
  if (Current(entry)) {
    if (named) Publish();
    return entry.stripes[stripe];
  }
  // Only databases were added since: the new ones are read over a copy of the snapshot.
  const bool extend = entry.view != nullptr && entry.epoch == mEpoch;
  std::shared_ptr<const TextsSnapshot> snapshot =
      Load(*parsed, properties, extend ? &entry.view->Snapshot() : nullptr,
           extend ? entry.databases : 0);
  entry.view = std::make_shared<const TextsView>(std::move(snapshot));
  // Each owner on a cache line of its own, so that threads counting on two owners do not meet.
  struct alignas(64) Owner {
    std::shared_ptr<const TextsView> view;
  };
  for (std::shared_ptr<const TextsView>& owned : entry.stripes) {
    const auto owner = std::make_shared<const Owner>(Owner{entry.view});
    owned = std::shared_ptr<const TextsView>(owner, owner->view.get());
  }
  entry.databases = databases;
  entry.epoch = mEpoch;
  Publish();
  return entry.stripes[stripe];
}

std::shared_ptr<const TextsView> LocaleViews::FindPublished(std::string_view name) const {
  const size_t stripe = StripeNumber() % kStripes;
  uint64_t generation = 0;
  for (;;) {
    generation = mGeneration.load(std::memory_order_seq_cst);
    mReaders[generation & 1][stripe].count.fetch_add(1, std::memory_order_seq_cst);
    if (mGeneration.load(std::memory_order_seq_cst) == generation) break;
    // A writer moved on meanwhile: announce in the new generation instead.
    mReaders[generation & 1][stripe].count.fetch_sub(1, std::memory_order_release);
  }
  std::shared_ptr<const TextsView> found;
  if (const Published* published = mPublished.load(std::memory_order_seq_cst)) {
    const auto& names = published->names;
    const auto at = std::lower_bound(
        names.begin(), names.end(), name,
        [](const std::pair<std::string, Stripes>& a, std::string_view b) { return a.first < b; });
    if (at != names.end() && at->first == name) found = at->second[stripe];
  }
  mReaders[generation & 1][stripe].count.fetch_sub(1, std::memory_order_release);
  return found;
}

void LocaleViews::Publish() {
  auto published = std::make_unique<Published>();
  for (const auto& [alias, place] : mAliases) {
    if (Current(place->second)) published->names.emplace_back(alias, place->second.stripes);
  }
  // mAliases is a sorted map, so the names are sorted already.
  const Published* replaced = mPublished.exchange(published.get(), std::memory_order_seq_cst);
  std::unique_ptr<const Published> old = std::move(mPublishedOwned);
  mPublishedOwned = std::move(published);
  (void)replaced;
  // Readers that found the old table announced themselves in this generation; once they have
  // left, none can hold it.
  const uint64_t generation = mGeneration.fetch_add(1, std::memory_order_seq_cst);
  for (ReaderCount& readers : mReaders[generation & 1]) {
    while (readers.count.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  }
  old.reset();
}

LocaleViews::~LocaleViews() = default;

std::vector<std::string> LocaleViews::SupportedLocales(const KQ_TDict& properties) const {
  std::vector<std::string> locales = {kBaseLocale};
  std::optional<KQ_TURL> directory;
  try {
    directory = DatabaseDirectory(properties);
  } catch (const KQ_EException&) {
    return locales;  // settings of the wrong class: AddDatabase and TextsFor report them
  }
  if (!directory) return locales;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory->LocalPath(), error), end;
       !error && it != end; it.increment(error)) {
    const std::string file = it->path().filename().string();
    const std::string suffix = ".properties";
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    for (const KQ_TString& database : mDatabases) {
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
    if (mSupportedDatabases != mDatabases.size() || mSupportedEpoch != mEpoch) {
      mSupported = SupportedLocales(properties);
      mSupportedDatabases = mDatabases.size();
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
