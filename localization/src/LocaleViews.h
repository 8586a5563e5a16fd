// LocaleViews: what a service keeps for Loc::TextsFor: the databases asked for so far, in order,
// and the snapshot of every locale asked for, made again when a database is added or the
// settings change. One lock guards it; a Texts, once given, needs none.
#pragma once

#include <kqtypes/kqtypes.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LogLine.h"
#include "TextsView.h"

namespace localization::detail {

class LocaleViews {
 public:
  LocaleViews();
  // A copy of the list and of the snapshots (which both then share: they never change).
  LocaleViews(const LocaleViews& other);
  LocaleViews& operator=(const LocaleViews&) = delete;
  ~LocaleViews();

  // Merges `update` into `properties` (the service's own), under the lock, and lets every later
  // view be made anew from the new settings.
  void MergeProperties(KQ_TDict& properties, const KQ_TDict& update);
  // Where the service's diagnostic lines go: the sink set last, or null for the standard error.
  void SetSink(localization::DiagnosticSink sink);
  LogSink Sink() const;
  // Notes that the host asked for database `name` (once; later calls change nothing).
  void AddDatabase(const KQ_TString& name);
  // The view of `locale`'s texts, made from `properties` (read under the lock) when there is none
  // or when a database was added since. A malformed name gives the view of en_US, reported once.
  // A name asked for before, whose view is current, is found without the lock and without ICU.
  std::shared_ptr<const TextsView> ViewFor(std::string_view locale, const KQ_TDict& properties);
  // The best locale for the user's list (an Accept-Language value or names separated by commas)
  // among those for which the database directory has files; en_US when none fits.
  KQ_TString BestLocale(std::string_view userLocales, const KQ_TDict& properties);

 private:
  // Choice: every view is handed out through one of kStripes owners of its own, each with its own
  // count of references, chosen by StripeNumber (the CPU that the thread runs on): threads that
  // take and drop Texts of one locale at once then rarely count on one cache line.
  static constexpr size_t kStripes = 16;
  using Stripes = std::array<std::shared_ptr<const TextsView>, kStripes>;
  struct Entry {
    std::shared_ptr<const TextsView> view;
    Stripes stripes;       // the view, through each of its owners
    size_t databases = 0;  // how many of mDatabases its snapshot holds
    uint64_t epoch = 0;    // the settings it was made under
  };
  // The current views by the names that found them, sorted: read without the lock.
  struct Published {
    std::vector<std::pair<std::string, Stripes>> names;
  };
  // Readers of the published table announce themselves in one of two generations of counts,
  // each spread over kStripes lines; a writer that replaces the table frees the one it replaced
  // once the readers of the generation before have left.
  struct alignas(64) ReaderCount {
    std::atomic<uint64_t> count{0};
  };
  // The view of a current entry for `name` in the published table, or null.
  std::shared_ptr<const TextsView> FindPublished(std::string_view name) const;
  // Publishes the current entries under their names (under the lock); frees the table before.
  void Publish();
  bool Current(const Entry& entry) const {
    return entry.view != nullptr && entry.epoch == mEpoch && entry.databases == mDatabases.size();
  }
  // The snapshot of `locale` holding mDatabases[from...] read over `base` (none: anew).
  std::shared_ptr<const TextsSnapshot> Load(const icu::Locale& locale, const KQ_TDict& properties,
                                            const TextsSnapshot* base, size_t from) const;
  // The locale names for which the database directory has a file of a database asked for.
  std::vector<std::string> SupportedLocales(const KQ_TDict& properties) const;

  mutable std::mutex mMutex;
  LogSink mSink;
  std::vector<KQ_TString> mDatabases;   // "applications" first, then as the host asked for them
  uint64_t mEpoch = 0;                  // counts the changes of the settings
  std::map<std::string, Entry> mViews;  // by the locale's name as ICU makes it
  // The names as TextsFor was given them ("fr-FR", "fr_FR"), each with its locale's entry.
  static constexpr size_t kMaxAliases = 1024;
  std::map<std::string, std::map<std::string, Entry>::iterator, std::less<>> mAliases;
  std::vector<std::string> mSupported;  // the cache of SupportedLocales
  size_t mSupportedDatabases = SIZE_MAX;
  uint64_t mSupportedEpoch = 0;
  bool mReportedName = false;  // a malformed locale name was reported
  bool mReportedList = false;  // a malformed locale list was reported

  std::atomic<const Published*> mPublished{nullptr};
  std::unique_ptr<const Published> mPublishedOwned;  // what mPublished points to
  std::atomic<uint64_t> mGeneration{0};
  mutable ReaderCount mReaders[2][kStripes];
};

}  // namespace localization::detail
