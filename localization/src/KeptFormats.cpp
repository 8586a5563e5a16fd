// KeptFormats: formatters built once per text and thread, taken and given back with atomic flags.
#include "KeptFormats.h"

#include <sched.h>
#include <unicode/datefmt.h>
#include <unicode/fieldpos.h>

#include <new>

#include "MessageFormatting.h"

namespace localization::detail {

size_t ThreadNumber() {
  // Trivially destructible, so that it registers nothing at thread exit and never keeps the
  // library loaded.
  static std::atomic<size_t> sNext{0};
  thread_local size_t tNumber = sNext.fetch_add(1, std::memory_order_relaxed);
  return tNumber;
}

size_t StripeNumber() {
  const int cpu = sched_getcpu();  // glibc reads it from the thread's rseq area: no system call
  return cpu >= 0 ? static_cast<size_t>(cpu) : ThreadNumber();
}

struct KeptFormats::Formatter {
  alignas(64) std::atomic<bool> taken{false};  // a line of its own: threads take them at once
  std::unique_ptr<icu::MessageFormat> format;
};

struct KeptFormats::Group {
  std::atomic<bool> rejected{false};  // ICU cannot format the text: it comes back unchanged
  Formatter formatters[kFormatters];
};

icu::UnicodeString StoredToUnicode(const StoredText& text) {
  icu::UnicodeString result;
  AssignStoredUnicode(text.bytes, text.size, text.wide, result);
  if (result.isBogus()) throw std::bad_alloc();
  return result;
}

KQ_TString FormatWith(const icu::MessageFormat& format, const StoredText& text,
                      const icu::Formattable* entries, int32_t count) {
  icu::UnicodeString result;
  icu::FieldPosition ignored(icu::FieldPosition::DONT_CARE);
  UErrorCode status = U_ZERO_ERROR;
  format.format(entries, count, result, ignored, status);
  if (U_FAILURE(status)) return KQ_TString::FromStorage(text.wide, text.bytes, text.size);
  return FromUnicodeString(result);
}

KeptFormats::KeptFormats(const icu::Locale& locale, std::unique_ptr<icu::TimeZone> zone,
                         size_t slots)
    : mLocale(locale),
      mZone(std::move(zone)),
      mSlots(slots),
      mChunkCount((slots + kChunkSlots - 1) / kChunkSlots),
      mChunks(std::make_unique<std::atomic<Chunk*>[]>(mChunkCount)) {}  // value-initialised: null

KeptFormats::~KeptFormats() {
  // The deliberate place where the chunks and groups, published as raw pointers so that readers
  // need no lock, are owned again and freed.
  for (size_t c = 0; c < mChunkCount; ++c) {
    std::unique_ptr<Chunk> chunk(mChunks[c].load(std::memory_order_acquire));
    if (chunk == nullptr) continue;
    for (std::atomic<Group*>& group : *chunk) {
      std::unique_ptr<Group> owned(group.load(std::memory_order_acquire));
    }
  }
}

KeptFormats::Group& KeptFormats::MakeGroup(size_t slot) const {
  std::atomic<Chunk*>& chunkAt = mChunks[slot / kChunkSlots];
  Chunk* chunk = chunkAt.load(std::memory_order_acquire);
  if (chunk == nullptr) {
    auto made = std::make_unique<Chunk>();  // value-initialised: all null
    if (chunkAt.compare_exchange_strong(chunk, made.get(), std::memory_order_acq_rel)) {
      chunk = made.release();
    }  // else another thread's chunk won, and `chunk` holds it
  }
  std::atomic<Group*>& groupAt = (*chunk)[slot % kChunkSlots];
  Group* group = groupAt.load(std::memory_order_acquire);
  if (group == nullptr) {
    auto made = std::make_unique<Group>();
    if (groupAt.compare_exchange_strong(group, made.get(), std::memory_order_acq_rel)) {
      group = made.release();
    }
  }
  return *group;
}

bool KeptFormats::Build(const StoredText& text, std::unique_ptr<icu::MessageFormat>& format) const {
  const icu::UnicodeString pattern = StoredToUnicode(text);
  // Deeper than ICU can safely recurse: treated as a text that ICU cannot format.
  if (NestsDeeperThan(pattern, kMaxBraceDepth)) return false;
  UErrorCode status = U_ZERO_ERROR;
  auto made = std::make_unique<icu::MessageFormat>(pattern, mLocale, status);
  if (made == nullptr) throw std::bad_alloc();  // ICU's operator new returns null
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(status)) return false;  // warnings are success
  if (mZone != nullptr) {
    // The date and time arguments of the text's top level take the view's zone. The formats
    // belong to the formatter, which no other thread uses while this one builds it.
    int32_t count = 0;
    const icu::Format** formats = made->getFormats(count);
    for (int32_t i = 0; formats != nullptr && i < count; ++i) {
      if (const auto* date = dynamic_cast<const icu::DateFormat*>(formats[i])) {
        const_cast<icu::DateFormat*>(date)->setTimeZone(*mZone);
      }
    }
  }
  format = std::move(made);
  return true;
}

KQ_TString KeptFormats::Format(size_t slot, const StoredText& text, const icu::Formattable* entries,
                               int32_t count) const {
  if (slot >= mSlots) return FormatOnce(text, entries, count);
  Group& group = GroupOf(slot);
  if (group.rejected.load(std::memory_order_acquire)) {
    return KQ_TString::FromStorage(text.wide, text.bytes, text.size);
  }
  const size_t first = StripeNumber() % kFormatters;
  for (size_t n = 0; n < kFormatters; ++n) {
    Formatter& formatter = group.formatters[(first + n) % kFormatters];
    if (formatter.taken.exchange(true, std::memory_order_acquire)) continue;
    // Given back however the call ends.
    struct GiveBack {
      std::atomic<bool>& taken;
      ~GiveBack() { taken.store(false, std::memory_order_release); }
    } giveBack{formatter.taken};
    if (formatter.format == nullptr) {
      if (!Build(text, formatter.format)) {
        group.rejected.store(true, std::memory_order_release);
        return KQ_TString::FromStorage(text.wide, text.bytes, text.size);
      }
    }
    return FormatWith(*formatter.format, text, entries, count);
  }
  return FormatOnce(text, entries, count);  // every formatter in use at this moment
}

KQ_TString KeptFormats::FormatOnce(const StoredText& text, const icu::Formattable* entries,
                                   int32_t count) const {
  std::unique_ptr<icu::MessageFormat> format;
  if (!Build(text, format)) return KQ_TString::FromStorage(text.wide, text.bytes, text.size);
  return FormatWith(*format, text, entries, count);
}

}  // namespace localization::detail
