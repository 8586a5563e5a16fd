// KeptFormats: the ICU MessageFormats of a snapshot's texts, built once per text for one locale
// and time zone and kept for later calls, safe from any number of threads without a lock.
#pragma once

#include <kqtypes/kqtypes.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace localization::detail {

// A text in storage form (Latin-1 bytes, or UTF-16 units when wide), as the key/text map holds it.
struct StoredText {
  const char* bytes;
  size_t size;
  bool wide;
};

// The formatters of the texts of one key/text map, one group per index slot of the map (a slot
// names one key while the map does not change, and a snapshot never does).
//
// Choice: formatters per thread, not one shared. ICU documents MessageFormat as not synchronised
// (a format call may change the formatter's caches), so two threads never use one at the same
// time: each text has kFormatters formatters, each taken by one thread at a time with an atomic
// flag; a thread starts at the one of its StripeNumber, so threads that run at once keep to
// their own. Only when all are taken at once is a formatter built for the call alone. A
// formatter is built the first time a thread needs it, so a text formatted by one thread holds
// one.
class KeptFormats {
 public:
  static constexpr size_t kFormatters = 16;

  // For a map of `slots` index slots. `zone`, when not null, is the zone of date and time
  // arguments; otherwise ICU's default zone as it is when a formatter is built.
  KeptFormats(const icu::Locale& locale, std::unique_ptr<icu::TimeZone> zone, size_t slots);
  KeptFormats(const KeptFormats&) = delete;
  KeptFormats& operator=(const KeptFormats&) = delete;
  ~KeptFormats();

  // `text`, the text of the key in index slot `slot`, formatted with the `count` entries; the
  // text unchanged when ICU cannot format it (the first failure is kept: the text is not tried
  // again). Raises std::bad_alloc when memory runs out.
  KQ_TString Format(size_t slot, const StoredText& text, const icu::Formattable* entries,
                    int32_t count) const;
  // The same for a text that has no slot (a key without text, formatted itself), with a
  // formatter built for this call alone.
  KQ_TString FormatOnce(const StoredText& text, const icu::Formattable* entries,
                        int32_t count) const;

 private:
  struct Formatter;
  struct Group;
  // The group of `slot`'s formatters: found inline once made, as at every call but the first.
  Group& GroupOf(size_t slot) const {
    if (const Chunk* chunk = mChunks[slot / kChunkSlots].load(std::memory_order_acquire)) {
      if (Group* group = (*chunk)[slot % kChunkSlots].load(std::memory_order_acquire)) {
        return *group;
      }
    }
    return MakeGroup(slot);
  }
  // The same, making the group and its chunk when another thread has not made them first.
  Group& MakeGroup(size_t slot) const;
  // Builds a formatter of `text` into `format`; false when ICU cannot parse it.
  bool Build(const StoredText& text, std::unique_ptr<icu::MessageFormat>& format) const;

  // Choice: the groups are found through chunks of kChunkSlots slots, each made the first time a
  // text of it is formatted, so that a map of many texts of which few are formatted costs a
  // pointer per chunk, not per slot. Chunks and groups are published with compare-and-swap and
  // freed with this object.
  static constexpr size_t kChunkSlots = 256;
  using Chunk = std::array<std::atomic<Group*>, kChunkSlots>;

  icu::Locale mLocale;
  std::unique_ptr<icu::TimeZone> mZone;
  size_t mSlots;
  size_t mChunkCount;
  std::unique_ptr<std::atomic<Chunk*>[]> mChunks;
};

// A small number of the calling thread's own, the same at every call on it: threads started one
// after another get numbers one after another.
size_t ThreadNumber();

// A number that spreads the threads running at one moment over stripes (of counts, of formatters):
// the CPU that the calling thread runs on, or its ThreadNumber where the system cannot tell. It
// may change between two calls; the stripes serve speed alone. Choice: by CPU rather than by
// thread, since two threads never run on one CPU at once, while the numbers of threads started at
// different times (a pool made anew, a thread per connection) meet modulo the stripe count, and
// two threads on one stripe pass its cache line between their cores at every call.
size_t StripeNumber();

// The formatted text of one call: `text` formatted by `format` with the entries, or the text
// unchanged when ICU fails.
KQ_TString FormatWith(const icu::MessageFormat& format, const StoredText& text,
                      const icu::Formattable* entries, int32_t count);

// The text's units up to its first U+0000, as ToUnicodeString makes them of a KQ_TString.
icu::UnicodeString StoredToUnicode(const StoredText& text);

}  // namespace localization::detail
