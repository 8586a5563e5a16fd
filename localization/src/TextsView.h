// The insides of a Texts: the immutable snapshot of one locale's texts, and a view of it with a
// time zone and the formatters kept for its texts.
#pragma once

#include <kqtypes/kqtypes.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "KeptFormats.h"
#include "LogLine.h"
#include "TextMap.h"

namespace localization::detail {

// The texts of one locale as loaded once, never changed afterwards.
struct TextsSnapshot {
  KQ_TString locale;  // the full name, as ICU makes it
  icu::Locale icuLocale;
  TextMap texts;
  KQ_TString logPrefix;  // of the diagnostic lines that the snapshot's views write
  LogSink sink;          // where they go
  // Set by the first unknown time zone asked of a view of this snapshot, which alone is reported.
  mutable std::atomic<bool> unknownZoneReported{false};
  // The formatters of each time zone asked for (by ICU's ID of the zone), kept with the snapshot
  // so that a view made again for a zone, as a request does, finds its formats kept. Choice: at
  // most kMaxKeptZones zones; a view of a zone beyond them keeps its own formats while it lives.
  static constexpr size_t kMaxKeptZones = 64;
  mutable std::mutex zonesMutex;
  mutable std::map<std::string, std::shared_ptr<const KeptFormats>> zoneFormats;
};

// A snapshot, the time zone of its dates and times, and the formatters of its texts.
class TextsView {
 public:
  // With ICU's default zone, read when each formatter is built.
  explicit TextsView(std::shared_ptr<const TextsSnapshot> snapshot)
      : mIndex(snapshot->texts),
        mSnapshot(std::move(snapshot)),
        mFormats(std::make_shared<const KeptFormats>(mSnapshot->icuLocale, nullptr,
                                                     mSnapshot->texts.SlotCount())) {}
  // With the zone named `zoneId`, whose formats are `formats`.
  TextsView(std::shared_ptr<const TextsSnapshot> snapshot, KQ_TString zoneId,
            std::shared_ptr<const KeptFormats> formats)
      : mIndex(snapshot->texts),
        mSnapshot(std::move(snapshot)),
        mZoneId(std::move(zoneId)),
        mFormats(std::move(formats)) {}

  const TextsSnapshot& Snapshot() const noexcept { return *mSnapshot; }
  // The snapshot's key/text map, read without passing through the snapshot.
  const TextMap::Reader& Index() const noexcept { return mIndex; }
  const std::shared_ptr<const TextsSnapshot>& SharedSnapshot() const noexcept { return mSnapshot; }
  const KQ_TString& ZoneId() const noexcept { return mZoneId; }
  const KeptFormats& Formats() const noexcept { return *mFormats; }

 private:
  TextMap::Reader mIndex;  // first: a lookup reads it right after the view's address
  std::shared_ptr<const TextsSnapshot> mSnapshot;
  KQ_TString mZoneId;
  std::shared_ptr<const KeptFormats> mFormats;
};

}  // namespace localization::detail
