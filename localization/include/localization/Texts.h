/// \file
/// Texts: the texts of one locale as a value, for hosts that answer in many locales at once (a
/// server with a locale per request). Made by Loc::TextsFor; see Loc.h for the threads' rules.
#pragma once

#include <kqtypes/kqtypes.h>
#include <localization/localization_export.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class Loc;

/// The localization service's types beside Loc.
namespace localization {

/// Internal to the library.
namespace detail {
class TextsView;  // the snapshot of a locale's texts with a time zone and its kept formats
}  // namespace detail

/// A key made ready once for many lookups: its text and its hash under the process's seed, so a
/// lookup with it hashes nothing. A generated accessor keeps one per key.
class PreparedKey {
 public:
  /// From UTF-8 text, decoded as KQ_TString decodes it.
  LOCALIZATION_API explicit PreparedKey(std::string_view key);
  /// From a KQ_TString.
  LOCALIZATION_API explicit PreparedKey(const KQ_TString& key);
  /// From UTF-8 text (the overloads spare the choice between the two forms above).
  explicit PreparedKey(const char* key) : PreparedKey(std::string_view(key)) {}
  /// From UTF-8 text.
  explicit PreparedKey(const std::string& key) : PreparedKey(std::string_view(key)) {}

  /// The key.
  const KQ_TString& Key() const noexcept { return mKey; }
  /// Its hash under the process's seed.
  uint64_t Hash() const noexcept { return mHash; }

 private:
  KQ_TString mKey;
  uint64_t mHash;
};

/// A text found by Texts::Find, in place: no copy, no allocation. Valid while a Texts of the
/// snapshot that gave it lives. Tests false when the key had no text.
class TextView {
 public:
  /// Not found.
  TextView() noexcept = default;

  /// True when the key had a text (which may be empty).
  explicit operator bool() const noexcept { return mFound; }
  /// The number of UTF-16 code units.
  int32_t Length() const noexcept {
    return static_cast<int32_t>(mWide ? mBytes / sizeof(char16_t) : mBytes);
  }
  /// The unit at `index` (0 <= index < Length()).
  char16_t UnitAt(int32_t index) const noexcept {
    if (!mWide) return static_cast<unsigned char>(mData[index]);
    char16_t unit;
    std::memcpy(&unit, mData + 2 * static_cast<size_t>(index), sizeof unit);
    return unit;
  }
  /// Storage form, as KQ_TString's: true when the units are held as UTF-16, else as Latin-1.
  bool IsWide() const noexcept { return mWide; }
  /// The storage bytes: Length() bytes of Latin-1, or 2 * Length() bytes of UTF-16.
  const char* StorageBytes() const noexcept { return mData; }
  /// The number of storage bytes.
  size_t StorageSize() const noexcept { return mBytes; }
  /// A copy as a KQ_TString (the empty text when not found).
  KQ_TString ToString() const { return KQ_TString::FromStorage(mWide, mData, mBytes); }
  /// A copy as UTF-8 (a lone surrogate becomes U+FFFD).
  LOCALIZATION_API std::string ToUtf8() const;
  /// True when found with exactly the units of `text`.
  bool operator==(const KQ_TString& text) const noexcept {
    return mFound && text.IsWide() == mWide && text.StorageSize() == mBytes &&
           std::memcmp(text.StorageBytes(), mData, mBytes) == 0;
  }
  /// The opposite of operator==.
  bool operator!=(const KQ_TString& text) const noexcept { return !(*this == text); }

 private:
  friend class Texts;
  TextView(const char* data, size_t bytes, bool wide) noexcept
      : mData(data), mBytes(bytes), mWide(wide), mFound(true) {}

  const char* mData = "";
  size_t mBytes = 0;
  bool mWide = false;
  bool mFound = false;
};

/// One formatting argument as the typed helpers of Arguments.h pass it: a number, a text or a
/// time, pointing at the caller's value (which must live for the call). Formatted as the
/// KQ_TArray element of the same value would be.
struct FormatArgument {
  /// Which member of the union holds the value.
  enum class Kind : uint8_t { kInt32, kInt64, kUInt32, kUInt64, kDouble, kUtf8, kString, kTime };
  /// The kind of this argument.
  Kind kind = Kind::kInt32;
  union {
    int64_t signedValue;
    uint64_t unsignedValue;
    double doubleValue;
    const KQ_TString* string;
    const KQ_TTime* time;
    const char* utf8;  // with utf8Size bytes
  };
  /// The number of bytes at utf8, for kUtf8.
  size_t utf8Size = 0;

  /// The integer 0.
  FormatArgument() noexcept : signedValue(0) {}
};

/// The texts of one locale: every database that the service had been asked for when the
/// snapshot was made ("applications" first), loaded for that locale by the rules of
/// Loc::AddDatabase. A cheap, copyable handle on an immutable snapshot, which it keeps alive by
/// itself (also beyond the service, and after later loads). Every operation is const and safe
/// from any number of threads at once; a lookup takes no lock.
///
/// Formatting keeps, per text, ICU MessageFormats built for the snapshot's locale and the view's
/// time zone, so a text is parsed once, not at every call. ICU documents a MessageFormat as not
/// safe to share between threads, so each thread formats with one of a few formatters kept for
/// the text, which no other thread uses meanwhile (built the first time a thread needs it).
class Texts {
 public:
  /// No texts: every lookup misses and Translate gives the key, formatted for the root locale.
  LOCALIZATION_API Texts() noexcept;
  /// Another handle on the same snapshot.
  LOCALIZATION_API Texts(const Texts& other) noexcept;
  /// Takes the other's snapshot; the other is left empty.
  LOCALIZATION_API Texts(Texts&& other) noexcept;
  /// Makes this a handle on the other's snapshot.
  LOCALIZATION_API Texts& operator=(const Texts& other) noexcept;
  /// Takes the other's snapshot; the other is left empty.
  LOCALIZATION_API Texts& operator=(Texts&& other) noexcept;
  /// Lets go of the snapshot, which lives on while another Texts holds it.
  LOCALIZATION_API ~Texts();

  /// The locale's full name as ICU makes it ("fr_FR", "sr_Latn_RS"); empty for the empty Texts.
  LOCALIZATION_API const KQ_TString& Locale() const noexcept;
  /// The time zone of {0,date} and {0,time}: its ID as given to WithTimeZone, or empty for
  /// ICU's default zone.
  LOCALIZATION_API const KQ_TString& TimeZone() const noexcept;

  /// The stored text of `key`, in place; false when there is none.
  LOCALIZATION_API TextView Find(const KQ_TString& key) const noexcept;
  /// The same for a key given as UTF-8, without building a KQ_TString.
  LOCALIZATION_API TextView Find(std::string_view key) const noexcept;
  /// The same for a prepared key, without hashing it.
  LOCALIZATION_API TextView Find(const PreparedKey& key) const noexcept;
  /// The same for UTF-8 text (the overloads spare the choice between the forms above).
  TextView Find(const char* key) const noexcept { return Find(std::string_view(key)); }
  /// The same for UTF-8 text.
  TextView Find(const std::string& key) const noexcept { return Find(std::string_view(key)); }

  /// The text of `key`, or a copy of the key when there is none: what Loc::Translate(key) gives
  /// while ICU's default locale is this locale.
  LOCALIZATION_API KQ_TString Translate(const KQ_TString& key) const;
  /// The same for a prepared key.
  LOCALIZATION_API KQ_TString Translate(const PreparedKey& key) const;

  /// The text of `key` (or the key) formatted by ICU for this locale and time zone with the
  /// arguments, converted as Loc::Translate(key, args) converts them. Without arguments the text
  /// comes back untouched; when ICU cannot format it, unformatted.
  LOCALIZATION_API KQ_TString Translate(const KQ_TString& key, const KQ_TArray& args) const;
  /// The same for a prepared key.
  LOCALIZATION_API KQ_TString Translate(const PreparedKey& key, const KQ_TArray& args) const;
  /// The same with `count` typed arguments (the form that localization::Translate(texts, ...)
  /// of Arguments.h uses, with no KQ_TAny made).
  LOCALIZATION_API KQ_TString Translate(const KQ_TString& key, const FormatArgument* args,
                                        size_t count) const;
  /// The same for a prepared key.
  LOCALIZATION_API KQ_TString Translate(const PreparedKey& key, const FormatArgument* args,
                                        size_t count) const;

  /// The same texts with {0,date} and {0,time} shown in the time zone `zone` (an ICU or Olson ID
  /// such as "Europe/Paris"). An unknown ID gives ICU's "Etc/Unknown" zone, which shows GMT, and
  /// says so once on the diagnostic stream. Only arguments at the top level of a text take the
  /// zone; one inside a plural or select branch shows in ICU's default zone.
  LOCALIZATION_API Texts WithTimeZone(std::string_view zone) const;

 private:
  friend class ::Loc;
  explicit Texts(std::shared_ptr<const detail::TextsView> view) noexcept;

  std::shared_ptr<const detail::TextsView> mView;
};

}  // namespace localization
