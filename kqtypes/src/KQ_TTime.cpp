// KQ_TTime and the process's time-zone mode.
#include <kqtypes/KQ_TTime.h>
#include <time.h>

#include <atomic>
#include <chrono>

namespace {
std::atomic<int32_t> gTimeZoneMode{0};  // process-wide: 1 reads time fields as GMT
}

const KQ_TClass KQ_TTime::sClass("KQ_TTime");
const KQ_TClass& KQ_TTime::ClassObject() const { return sClass; }
std::unique_ptr<KQ_IPackable> KQ_TTime::Clone() const { return std::make_unique<KQ_TTime>(*this); }

int32_t KQ_TTime::TimeZone() noexcept { return gTimeZoneMode.load(std::memory_order_relaxed); }
void KQ_TTime::SetTimeZone(int32_t mode) noexcept {
  gTimeZoneMode.store(mode, std::memory_order_relaxed);
}

// Choice: the mode at construction decides the fields; the time keeps fields, not an instant.
KQ_TTime::KQ_TTime(std::chrono::system_clock::time_point when) noexcept {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count();
  const time_t clock = static_cast<time_t>(seconds);
  tm fields{};
  // Cannot fail: a time_t of system_clock's range (nanoseconds in 64 bits) fits a tm.
  if (TimeZone() == 1) {
    gmtime_r(&clock, &fields);
  } else {
    localtime_r(&clock, &fields);
  }
  mYear = static_cast<int16_t>(fields.tm_year + 1900);
  mMonth = static_cast<uint8_t>(fields.tm_mon + 1);
  mDay = static_cast<uint8_t>(fields.tm_mday);
  mHour = static_cast<uint8_t>(fields.tm_hour);
  mMinute = static_cast<uint8_t>(fields.tm_min);
  mSecond = static_cast<uint8_t>(fields.tm_sec);
}
