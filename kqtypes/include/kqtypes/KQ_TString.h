/// \file
/// KQ_TString: a text as a sequence of UTF-16 code units, with value semantics.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TByteBuffer.h>
#include <kqtypes/kqtypes_export.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

/// A sequence of UTF-16 code units. Length() counts units and WideData() gives them; its 8-bit
/// form is UTF-8: construction from 8-bit text decodes UTF-8 (a byte outside a valid sequence
/// becomes U+00XX) and CharData() encodes it (a lone surrogate becomes U+FFFD).
///
/// Storage: a text whose units all fit in 8 bits is held as one byte a unit (Latin-1), any other
/// as UTF-16. The form is canonical, so equal texts have equal storage. The forms that CharData()
/// and WideData() build on demand are published atomically: const operations are safe for
/// concurrent readers; changing a string while another thread reads it is not.
///
/// Every change makes its allocations before it alters anything: when one fails (std::bad_alloc),
/// the string is exactly as it was, in canonical form, and the forms given before stay valid.
class KQTYPES_API KQ_TString final : public KQ_IPackable, public KQ_IPrintable {
  KQ_DECLARE_PACKABLE(KQ_TString);

 public:
  /// The shared empty string.
  static const KQ_TString sEmpty;

  KQ_TString() noexcept = default;
  /// From UTF-8 text of `length` bytes; -1 reads to the terminating zero. Null gives the empty
  /// text.
  KQ_TString(const char* text, int32_t length = -1);
  /// From UTF-8 text, every byte of it (a zero byte included), decoded as above. Raises
  /// std::length_error for text of more than INT32_MAX bytes, which no KQ_TString can hold.
  KQ_TString(std::string_view text) : KQ_TString(text.data(), CheckedLength(text.size())) {}
  /// From UTF-8 text, as from std::string_view.
  KQ_TString(const std::string& text) : KQ_TString(std::string_view(text)) {}
#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
  /// From C++20 UTF-8 text, as from std::string_view.
  KQ_TString(std::u8string_view text)
      : KQ_TString(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())) {}
  /// From a u8"..." literal or char8_t array: its units up to the first zero, or all of them when
  /// it holds none. An array, not a pointer, so that KQ_TString(nullptr) stays unambiguous.
  template <size_t N>
  KQ_TString(const char8_t (&text)[N])
      : KQ_TString(std::u8string_view(text, Char8Length(text, N))) {}
#endif
  /// From `count` UTF-16 code units, copied one for one (U+0000 and lone surrogates included).
  KQ_TString(const char16_t* units, int32_t count);
  /// A copy of the text of `other`.
  KQ_TString(const KQ_TString& other) : KQ_IPackable(other), KQ_IPrintable(other) {
    if (other.IsHeap()) {
      CopyHeap(other);
    } else {
      std::memcpy(mBytes, other.mBytes, sizeof mBytes);
      mControl = other.mControl;
    }
  }
  /// Takes the text of `other`, which is left empty.
  KQ_TString(KQ_TString&& other) noexcept { Steal(other); }
  /// Makes this text a copy of `other`, as Assign (which handles self-assignment).
  KQ_TString& operator=(const KQ_TString& other) {  // NOLINT(bugprone-unhandled-self-assignment)
    Assign(other);
    return *this;
  }
  /// Takes the text of `other`, which is left empty.
  KQ_TString& operator=(KQ_TString&& other) noexcept {
    if (this != &other) {
      Release();
      Steal(other);
    }
    return *this;
  }
  ~KQ_TString() override { Release(); }

  /// From the storage form given by StorageBytes(): Latin-1 bytes, or UTF-16 units in native
  /// byte order when `wide`. UTF-16 units that all fit in 8 bits are stored as Latin-1, so the
  /// result is in canonical form whatever form the bytes were given in.
  static KQ_TString FromStorage(bool wide, const char* bytes, size_t byteCount);

  /// Makes this text a copy of `other`.
  void Assign(const KQ_TString& other);
  /// Makes this text the one whose storage form is given (as for FromStorage), reusing this
  /// string's buffer when both are Latin-1; UTF-16 units are gathered in a new one. The bytes may
  /// come from this string itself (its storage or the forms that CharData and WideData gave).
  void AssignStorage(bool wide, const char* bytes, size_t byteCount) {
    if (wide) {
      AssignWideStorage(bytes, byteCount);
    } else if (byteCount <= kInlineNarrow && (mControl & kHeap) == 0 &&
               mDerived.load(std::memory_order_relaxed) == nullptr) {
      // The common case of a lookup's result: short Latin-1 text into a string without blocks.
      std::memmove(mBytes, bytes, byteCount);  // the bytes may be this string's own
      mBytes[byteCount] = 0;
      mControl = static_cast<uint8_t>(byteCount);
    } else {
      SetContents(false, bytes, byteCount);
    }
  }

  /// The number of UTF-16 code units.
  int32_t Length() const noexcept { return static_cast<int32_t>(Units()); }
  /// True when Length() is 0.
  bool IsEmpty() const noexcept { return Length() == 0; }
  /// The unit at `index` (0 <= index < Length()).
  char16_t UnitAt(int32_t index) const noexcept {
    const char* data = Data();
    if (IsWide()) return reinterpret_cast<const char16_t*>(data)[index];
    return static_cast<unsigned char>(data[index]);
  }
  /// The text as zero-terminated UTF-8; valid until the string is changed or destroyed.
  const char* CharData() const;
  /// The whole text as UTF-8, encoded as by CharData(), in a string of its own; a U+0000 inside
  /// is kept (CharData() read as a C string ends there). The constructor from std::string reads
  /// it back: KQ_TString(s.ToUtf8()) == s for every string without lone surrogates.
  std::string ToUtf8() const;
  /// The text as zero-terminated UTF-16; valid until the string is changed or destroyed.
  const char16_t* WideData() const;

  /// Storage view, for containers that keep texts compactly: true when held as UTF-16.
  bool IsWide() const noexcept { return (mControl & kWide) != 0; }
  /// The storage bytes: Length() bytes of Latin-1, or 2 * Length() bytes of UTF-16 when wide.
  const char* StorageBytes() const noexcept { return Data(); }
  /// The number of storage bytes that StorageBytes() gives.
  size_t StorageSize() const noexcept { return IsWide() ? Units() * sizeof(char16_t) : Units(); }

  /// Appends the unit U+00XX of the byte c (ISO-8859-1).
  void AppendChar(char c) {
    const size_t n = mControl;  // the length, when neither flag is set
    if (n < kInlineNarrow && mDerived.load(std::memory_order_relaxed) == nullptr) {
      mBytes[n] = c;
      mBytes[n + 1] = 0;
      mControl = static_cast<uint8_t>(n + 1);
    } else {
      AppendUnit(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
  }
  /// Appends one UTF-16 code unit, whatever its value. Taken by value: a unit read from this
  /// string's WideData() lives in storage that the change frees.
  void AppendUnit(char16_t unit);
  /// Appends UTF-8 text, decoded as by the constructor.
  void AppendCString(const char* text);
  /// Appends the units of `other`, which may be this string.
  void Append(const KQ_TString& other);
  /// Keeps the first `length` units; a length at or beyond Length() changes nothing.
  void Truncate(int32_t length);

  /// True when both hold the same units.
  bool operator==(const KQ_TString& other) const noexcept {
    // Canonical storage: equal texts have the same form, so the bytes decide.
    const size_t size = StorageSize();
    return IsWide() == other.IsWide() && size == other.StorageSize() &&
           std::memcmp(Data(), other.Data(), size) == 0;
  }
  /// True when the units differ.
  bool operator!=(const KQ_TString& other) const noexcept { return !(*this == other); }
  /// Compares with UTF-8 text.
  bool operator==(const char* text) const;
  /// Compares with UTF-8 text: the opposite of operator==.
  bool operator!=(const char* text) const { return !(*this == text); }
  /// The same with the UTF-8 text on the left.
  friend bool operator==(const char* text, const KQ_TString& string) { return string == text; }
  /// The same with the UTF-8 text on the left.
  friend bool operator!=(const char* text, const KQ_TString& string) { return !(string == text); }
  /// Lexicographic over UTF-16 code units; a strict weak order.
  bool operator<(const KQ_TString& other) const noexcept { return Compare(other) < 0; }
  /// Negative, zero or positive as this text orders before, equal to or after `other`.
  int Compare(const KQ_TString& other) const noexcept;
  /// The same against UTF-8 text, as against KQ_TString(text); ASCII text needs no conversion.
  /// Null is the empty text.
  int Compare(const char* text) const {
    if (text == nullptr) return IsEmpty() ? 0 : 1;
    if (!IsWide()) {
      // ASCII text orders as its bytes; anything else is decoded first.
      const size_t n = Units();
      const char* data = Data();
      for (size_t i = 0;; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) break;
        if (c == 0) return i < n ? 1 : 0;
        if (i == n) return -1;
        const auto u = static_cast<unsigned char>(data[i]);
        if (u != c) return u < c ? -1 : 1;
      }
    }
    return Compare(KQ_TString(text));
  }
  /// Ordering against UTF-8 text, so that maps keyed by KQ_TString can be searched with it.
  friend bool operator<(const KQ_TString& a, const char* b) { return a.Compare(b) < 0; }
  /// The same with the UTF-8 text on the left.
  friend bool operator<(const char* a, const KQ_TString& b) { return b.Compare(a) > 0; }

  /// Writes the UTF-8 text alone.
  void Print(std::ostream& stream) const override;

 private:
#if defined(__cpp_char8_t) && defined(__cpp_lib_char8_t)
  static size_t Char8Length(const char8_t* text, size_t capacity) noexcept {
    size_t length = 0;
    while (length < capacity && text[length] != u8'\0') ++length;
    return length;
  }
#endif
  static int32_t CheckedLength(size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw std::length_error("KQ_TString: text longer than INT32_MAX bytes");
    }
    return static_cast<int32_t>(size);
  }
  // Layout: the units and their terminating zero are held inline in mBytes when they fit;
  // beyond that mBytes holds the address, length and size of a heap block (kHeap set). Choice:
  // 31 bytes inline (sizeof 56 with the two facets' vtable pointers) hold every key of the
  // sample and synthetic databases (at most 29 bytes) and about half of the sample texts.
  static constexpr size_t kInlineNarrow = 30;  // Latin-1 units, besides the terminating zero
  static constexpr size_t kInlineWide = 14;    // UTF-16 units, besides the terminating zero
  static constexpr uint8_t kHeap = 0x80;
  static constexpr uint8_t kWide = 0x40;
  static constexpr uint8_t kLengthMask = 0x1F;  // the length in units, when held inline
  // The heap block's fields, kept in mBytes when kHeap is set.
  struct HeapFields {
    char* data;
    uint32_t units;  // the length in units
    uint32_t bytes;  // the block's size in bytes, room for the terminating zero included
  };
  // A form that CharData or WideData built, followed by its bytes. The forms of a string make a
  // list that const calls only push onto, so readers walk it without locks.
  struct DerivedForm;
  // The form of the kind in the list from `head`, or null.
  static DerivedForm* FindForm(DerivedForm* head, bool wide) noexcept;
  // Publishes a form built on demand at the head of the list, unless a racing reader published
  // one of the same kind first: then that one is given and `built` freed.
  static DerivedForm* Publish(std::atomic<DerivedForm*>& list, DerivedForm* built) noexcept;

  bool IsHeap() const noexcept { return (mControl & kHeap) != 0; }
  HeapFields Heap() const noexcept {
    HeapFields heap;
    std::memcpy(&heap, mBytes, sizeof heap);
    return heap;
  }
  void SetHeap(const HeapFields& heap) noexcept { std::memcpy(mBytes, &heap, sizeof heap); }
  const char* Data() const noexcept { return IsHeap() ? Heap().data : mBytes; }
  size_t Units() const noexcept { return IsHeap() ? Heap().units : (mControl & kLengthMask); }

  // Takes `other`'s contents and forms, leaving it empty.
  void Steal(KQ_TString& other) noexcept {
    std::memcpy(mBytes, other.mBytes, sizeof mBytes);
    mControl = other.mControl;
    mDerived.store(other.mDerived.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.mDerived.store(nullptr, std::memory_order_relaxed);
    other.mBytes[0] = 0;
    other.mControl = 0;
  }
  // Frees the heap block and the derived forms, leaving the fields as they are.
  void Release() noexcept {
    if (IsHeap() || mDerived.load(std::memory_order_relaxed) != nullptr) FreeBlocks();
  }
  void FreeBlocks() noexcept;
  void DropDerived() noexcept {
    if (mDerived.load(std::memory_order_relaxed) != nullptr) FreeDerived();
  }
  void FreeDerived() noexcept;
  void CopyHeap(const KQ_TString& other);
  // Makes the text the `units` units of the given form at `bytes`, which must be canonical and
  // may lie in this string's storage or derived forms.
  void SetContents(bool wide, const char* bytes, size_t units);
  void AssignWideStorage(const char* bytes, size_t byteCount);
  // Appends `units` units of the given form; the result must be canonical.
  void AppendStorage(bool wide, const char* bytes, size_t units);
  // For an empty string without blocks: room for `units` units of the form, terminated, the
  // length set; returns where the units go. Raises std::bad_alloc with the string unchanged.
  char* Prepare(bool wide, size_t units);
  // Makes this text the `count` units at `units` in canonical form, built aside and moved in.
  void AssignUnits(const char16_t* units, size_t count);

  mutable std::atomic<DerivedForm*> mDerived{nullptr};
  alignas(8) char mBytes[31] = {};  // the inline units, or a HeapFields
  uint8_t mControl = 0;             // kHeap | kWide | the inline length
};
