// KQ_TTime and the process's time-zone mode.
#include <kqtypes/KQ_TTime.h>

#include <atomic>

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
