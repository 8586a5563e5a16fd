// Texts: lookups and formatting on the snapshot of one locale's texts, and the prepared keys and
// text views that they take and give.
#include <localization/Texts.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <utility>

#include "LogLine.h"
#include "MessageFormatting.h"
#include "TextsView.h"

namespace localization {

namespace {

using detail::StoredText;
using detail::TextMap;
using detail::TextsSnapshot;

StoredText StorageOf(const KQ_TString& text) {
  return {text.StorageBytes(), text.StorageSize(), text.IsWide()};
}

// The key's entry in the map that `index` reads.
bool FindKey(const TextMap::Reader& index, const KQ_TString& key, TextMap::Found& found) {
  return index.FindStored(key.StorageBytes(), key.StorageSize(), key.IsWide(),
                          index.HashOfStored(key.StorageBytes(), key.StorageSize()), found);
}

bool FindPrepared(const TextMap::Reader& index, const PreparedKey& key, TextMap::Found& found) {
  const KQ_TString& text = key.Key();
  // A map of another seed (a test's) hashes the key itself.
  const uint64_t hash = index.HashesWithProcessSeed()
                            ? key.Hash()
                            : index.HashOfStored(text.StorageBytes(), text.StorageSize());
  return index.FindStored(text.StorageBytes(), text.StorageSize(), text.IsWide(), hash, found);
}

// The key's entry, for either kind of key, and the key as a text.
bool FindAny(const TextMap::Reader& index, const KQ_TString& key, TextMap::Found& found) {
  return FindKey(index, key, found);
}
bool FindAny(const TextMap::Reader& index, const PreparedKey& key, TextMap::Found& found) {
  return FindPrepared(index, key, found);
}
const KQ_TString& KeyText(const KQ_TString& key) { return key; }
const KQ_TString& KeyText(const PreparedKey& key) { return key.Key(); }

// The entries of the elements of a KQ_TArray.
void FillFromArray(const KQ_TArray& args, icu::Formattable* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    try {
      detail::ConvertArgument(args.At(static_cast<int32_t>(i)), entries[i]);
    } catch (const KQ_EException&) {
      // An element that cannot be read or converted counts as the integer 0.
    }
  }
}

// `key`'s text, or the key, formatted with the `count` entries.
KQ_TString FormatFound(const detail::TextsView* view, const TextMap::Found* found,
                       const KQ_TString& key, const icu::Formattable* entries, size_t count) {
  const auto n = static_cast<int32_t>(count);
  if (view == nullptr) {
    // The empty Texts: the key formatted for the root locale.
    detail::KeptFormats once(icu::Locale::getRoot(), nullptr, 0);
    return once.FormatOnce(StorageOf(key), entries, n);
  }
  if (found != nullptr) {
    return view->Formats().Format(found->slot, {found->text, found->textBytes, found->textWide},
                                  entries, n);
  }
  return view->Formats().FormatOnce(StorageOf(key), entries, n);
}

// The same for a key of either kind, looked up in the view.
template <class Key>
KQ_TString TranslateWith(const detail::TextsView* view, const Key& key,
                         const icu::Formattable* entries, size_t count) {
  TextMap::Found found;
  const bool has = view != nullptr && FindAny(view->Index(), key, found);
  return FormatFound(view, has ? &found : nullptr, KeyText(key), entries, count);
}

// The same with the elements of a KQ_TArray, or with typed arguments.
template <class Key>
KQ_TString TranslateArray(const detail::TextsView* view, const Key& key, const KQ_TArray& args,
                          size_t count) {
  detail::ArgumentEntries room(count);
  FillFromArray(args, room.Get(), count);
  return TranslateWith(view, key, room.Get(), count);
}
template <class Key>
KQ_TString TranslateTyped(const detail::TextsView* view, const Key& key, const FormatArgument* args,
                          size_t count) {
  detail::ArgumentEntries room(args, count);
  return TranslateWith(view, key, room.Get(), count);
}

}  // namespace

PreparedKey::PreparedKey(std::string_view key) : PreparedKey(KQ_TString(key)) {}

PreparedKey::PreparedKey(const KQ_TString& key)
    : mKey(key),
      mHash(detail::HashOfStorage(detail::ProcessHashSeed(), key.StorageBytes(),
                                  key.StorageSize())) {}

std::string TextView::ToUtf8() const { return ToString().CharData(); }

Texts::Texts() noexcept = default;
Texts::Texts(const Texts& other) noexcept = default;
Texts::Texts(Texts&& other) noexcept = default;
Texts& Texts::operator=(const Texts& other) noexcept = default;
Texts& Texts::operator=(Texts&& other) noexcept = default;
Texts::~Texts() = default;
Texts::Texts(std::shared_ptr<const detail::TextsView> view) noexcept : mView(std::move(view)) {}

const KQ_TString& Texts::Locale() const noexcept {
  return mView == nullptr ? KQ_TString::sEmpty : mView->Snapshot().locale;
}

const KQ_TString& Texts::TimeZone() const noexcept {
  return mView == nullptr ? KQ_TString::sEmpty : mView->ZoneId();
}

TextView Texts::Find(const KQ_TString& key) const noexcept {
  TextMap::Found found;
  if (mView == nullptr || !FindAny(mView->Index(), key, found)) return TextView();
  return TextView(found.text, found.textBytes, found.textWide);
}

TextView Texts::Find(std::string_view key) const noexcept {
  if (mView == nullptr) return TextView();
  const TextMap::Reader& index = mView->Index();
  TextMap::Found found;
  // One pass over the key hashes it and tells whether it is ASCII, which is its own storage form
  // (every key that a properties file can hold is ASCII); other text is decoded, then hashed.
  bool ascii = false;
  const uint64_t hash = index.HashOfStored(key.data(), key.size(), ascii);
  if (ascii) {
    if (!index.FindStored(key.data(), key.size(), false, hash, found)) return TextView();
  } else {
    try {
      if (!FindKey(index, KQ_TString(key), found)) return TextView();
    } catch (...) {
      return TextView();  // a key that cannot even be decoded has no text
    }
  }
  return TextView(found.text, found.textBytes, found.textWide);
}

TextView Texts::Find(const PreparedKey& key) const noexcept {
  TextMap::Found found;
  if (mView == nullptr || !FindAny(mView->Index(), key, found)) return TextView();
  return TextView(found.text, found.textBytes, found.textWide);
}

KQ_TString Texts::Translate(const KQ_TString& key) const {
  const TextView text = Find(key);
  return text ? text.ToString() : key;
}

KQ_TString Texts::Translate(const PreparedKey& key) const {
  const TextView text = Find(key);
  return text ? text.ToString() : key.Key();
}

KQ_TString Texts::Translate(const KQ_TString& key, const KQ_TArray& args) const {
  const int32_t count = args.Count();
  if (count <= 0) return Translate(key);
  return TranslateArray(mView.get(), key, args, static_cast<size_t>(count));
}

KQ_TString Texts::Translate(const PreparedKey& key, const KQ_TArray& args) const {
  const int32_t count = args.Count();
  if (count <= 0) return Translate(key);
  return TranslateArray(mView.get(), key, args, static_cast<size_t>(count));
}

KQ_TString Texts::Translate(const KQ_TString& key, const FormatArgument* args, size_t count) const {
  if (count == 0) return Translate(key);
  return TranslateTyped(mView.get(), key, args, count);
}

KQ_TString Texts::Translate(const PreparedKey& key, const FormatArgument* args,
                            size_t count) const {
  if (count == 0) return Translate(key);
  return TranslateTyped(mView.get(), key, args, count);
}

Texts Texts::WithTimeZone(std::string_view zone) const {
  if (mView == nullptr) return Texts();  // no texts to show dates in
  const std::shared_ptr<const TextsSnapshot>& snapshot = mView->SharedSnapshot();
  // No zone ID is longer than this; a longer value is no zone, and is not handed to ICU whole.
  constexpr size_t kLongestId = 256;
  const std::string_view asked = zone.substr(0, kLongestId);
  std::unique_ptr<icu::TimeZone> made(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
      icu::StringPiece(asked.data(), static_cast<int32_t>(asked.size())))));
  if (made == nullptr) throw std::bad_alloc();  // ICU's operator new returns null
  icu::UnicodeString id;
  made->getID(id);
  const bool unknown = id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID);
  if (unknown && zone != UCAL_UNKNOWN_ZONE_ID && !snapshot->unknownZoneReported.exchange(true)) {
    detail::WriteLogLine(snapshot->sink, snapshot->logPrefix, "Unknown time zone \"",
                         detail::PrintableValue(zone), "\": dates and times show in GMT");
  }
  std::string key;
  id.toUTF8String(key);
  std::shared_ptr<const detail::KeptFormats> formats;
  {
    const std::lock_guard<std::mutex> lock(snapshot->zonesMutex);
    auto found = snapshot->zoneFormats.find(key);
    if (found != snapshot->zoneFormats.end()) {
      formats = found->second;
    } else {
      formats = std::make_shared<const detail::KeptFormats>(snapshot->icuLocale, std::move(made),
                                                            snapshot->texts.SlotCount());
      if (snapshot->zoneFormats.size() < TextsSnapshot::kMaxKeptZones) {
        snapshot->zoneFormats.emplace(key, formats);
      }
    }
  }
  return Texts(std::make_shared<const detail::TextsView>(snapshot, KQ_TString(zone), formats));
}

}  // namespace localization
