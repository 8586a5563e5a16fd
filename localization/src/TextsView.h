// The insides of a Texts: the immutable snapshot of one locale's texts, and a view of it with a
// time zone and the formatters kept for its texts.
#pragma once

#include <kqtypes/kqtypes.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <atomic>
#include <memory>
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
};

// A snapshot, the time zone of its dates and times, and the formatters of its texts.
class TextsView {
 public:
  // `zone` null: ICU's default zone, read when each formatter is built; `zoneId` is then empty.
  TextsView(std::shared_ptr<const TextsSnapshot> snapshot, KQ_TString zoneId,
            std::unique_ptr<icu::TimeZone> zone)
      : mSnapshot(std::move(snapshot)),
        mZoneId(std::move(zoneId)),
        mFormats(mSnapshot->icuLocale, std::move(zone), mSnapshot->texts.SlotCount()) {}

  const TextsSnapshot& Snapshot() const noexcept { return *mSnapshot; }
  const std::shared_ptr<const TextsSnapshot>& SharedSnapshot() const noexcept { return mSnapshot; }
  const KQ_TString& ZoneId() const noexcept { return mZoneId; }
  const KeptFormats& Formats() const noexcept { return mFormats; }

 private:
  std::shared_ptr<const TextsSnapshot> mSnapshot;
  KQ_TString mZoneId;
  KeptFormats mFormats;
};

}  // namespace localization::detail
