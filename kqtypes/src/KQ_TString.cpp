// KQ_TString: UTF-16 text stored as Latin-1 when every unit fits in 8 bits.
#include <kqtypes/KQ_TString.h>

#include <algorithm>
#include <cstring>
#include <ostream>

const KQ_TClass KQ_TString::sClass("KQ_TString");
const KQ_TString KQ_TString::sEmpty;

const KQ_TClass& KQ_TString::ClassObject() const { return sClass; }
std::unique_ptr<KQ_IPackable> KQ_TString::Clone() const {
  return std::make_unique<KQ_TString>(*this);
}

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes UTF-8 into `out`; a byte outside a valid sequence (overlong forms, encoded surrogates
// and values beyond U+10FFFF included) becomes the unit U+00XX.
template <class AppendUnitFn>
void DecodeUtf8(const unsigned char* p, size_t n, AppendUnitFn&& append) {
  size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      append(b);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    size_t len = 0;
    uint32_t min = 0;
    if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    }
    bool valid = len != 0 && i + len <= n;
    for (size_t k = 1; valid && k < len; ++k) {
      if (!IsContinuation(p[i + k])) {
        valid = false;
      } else {
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
    }
    if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
      append(b);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      append(static_cast<char16_t>(0xD800 + (cp >> 10)));
      append(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      append(static_cast<char16_t>(cp));
    }
    i += len;
  }
}

void EncodeUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsLatin1(const char16_t* units, size_t count) {
  return std::all_of(units, units + count, [](char16_t u) { return u <= 0xFF; });
}

bool IsAscii(const KQ_TByteBuffer& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Publishes a derived form built on demand; the loser of a race frees its own copy.
template <class T>
T* Publish(std::atomic<T*>& slot, T* built) {
  T* expected = nullptr;
  if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    return built;
  }
  delete[] built;
  return expected;
}

}  // namespace

KQ_TString::KQ_TString(const char* text, int32_t length) {
  if (text == nullptr) return;
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (std::all_of(p, p + n, [](unsigned char b) { return b < 0x80; })) {
    mNarrow.assign(text, n);
    return;
  }
  mNarrow.reserve(n);
  DecodeUtf8(p, n, [this](char16_t u) { AppendUnit(u); });
}

KQ_TString::KQ_TString(const char16_t* units, int32_t count) {
  if (units == nullptr || count <= 0) return;
  auto n = static_cast<size_t>(count);
  if (IsLatin1(units, n)) {
    mNarrow.resize(n);
    for (size_t i = 0; i < n; ++i) mNarrow[i] = static_cast<char>(units[i]);
  } else {
    mWide.assign(units, n);
    mIsWide = true;
  }
}

KQ_TString::KQ_TString(const KQ_TString& other)
    : KQ_IPackable(other),
      KQ_IPrintable(other),
      mIsWide(other.mIsWide),
      mNarrow(other.mNarrow),
      mWide(other.mWide) {}

// Moving, assigning and destroying need the object to themselves, so the derived forms are
// handed over with plain (relaxed) loads and stores rather than locked exchanges.
template <class T>
static T* Take(std::atomic<T*>& slot) noexcept {
  T* p = slot.load(std::memory_order_relaxed);
  slot.store(nullptr, std::memory_order_relaxed);
  return p;
}

KQ_TString::KQ_TString(KQ_TString&& other) noexcept
    : mIsWide(other.mIsWide), mNarrow(std::move(other.mNarrow)), mWide(std::move(other.mWide)) {
  mUtf8.store(Take(other.mUtf8), std::memory_order_relaxed);
  mUtf16.store(Take(other.mUtf16), std::memory_order_relaxed);
  other.mIsWide = false;
  other.mNarrow.clear();
  other.mWide.clear();
}

KQ_TString& KQ_TString::operator=(const KQ_TString& other) {
  Assign(other);
  return *this;
}

KQ_TString& KQ_TString::operator=(KQ_TString&& other) noexcept {
  if (this != &other) {
    FreeDerived();
    mNarrow = std::move(other.mNarrow);
    mWide = std::move(other.mWide);
    mIsWide = other.mIsWide;
    mUtf8.store(Take(other.mUtf8), std::memory_order_relaxed);
    mUtf16.store(Take(other.mUtf16), std::memory_order_relaxed);
    other.mIsWide = false;
    other.mNarrow.clear();
    other.mWide.clear();
  }
  return *this;
}

KQ_TString KQ_TString::FromStorage(bool wide, const char* bytes, size_t byteCount) {
  KQ_TString s;
  s.AssignStorage(wide, bytes, byteCount);
  return s;
}

void KQ_TString::Assign(const KQ_TString& other) {
  if (this == &other) return;
  // The copy comes first (each form's assignment is strong); the flag follows it.
  if (other.mIsWide) {
    mWide = other.mWide;
    mNarrow.clear();
  } else {
    mNarrow = other.mNarrow;
    mWide.clear();
  }
  mIsWide = other.mIsWide;
  DropDerived();
}

// The UTF-8 encoding of all units; a lone surrogate becomes U+FFFD.
static std::string ToUtf8(const KQ_TString& s) {
  std::string utf8;
  int32_t n = s.Length();
  utf8.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    uint32_t u = s.UnitAt(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s.UnitAt(i + 1) >= 0xDC00 &&
        s.UnitAt(i + 1) <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (s.UnitAt(i + 1) - 0xDC00u);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    EncodeUtf8(u, utf8);
  }
  return utf8;
}

// True when [bytes, bytes + byteCount) meets this string's storage or one of its derived forms.
bool KQ_TString::HoldsBytes(const char* bytes, size_t byteCount) const noexcept {
  const auto begin = reinterpret_cast<uintptr_t>(bytes);
  const auto end = begin + byteCount;
  auto meets = [begin, end](const void* start, size_t size) {
    const auto b = reinterpret_cast<uintptr_t>(start);
    return start != nullptr && begin < b + size && b < end;
  };
  const char* utf8 = mUtf8.load(std::memory_order_relaxed);
  const char16_t* utf16 = mUtf16.load(std::memory_order_relaxed);
  return meets(mNarrow.data(), mNarrow.size() + 1) ||
         meets(mWide.data(), (mWide.size() + 1) * sizeof(char16_t)) ||
         (utf8 != nullptr && meets(utf8, std::strlen(utf8) + 1)) ||
         (utf16 != nullptr && meets(utf16, (mNarrow.size() + 1) * sizeof(char16_t)));
}

void KQ_TString::AssignWideStorage(bool wide, const char* bytes, size_t byteCount) {
  if (byteCount != 0 && HoldsBytes(bytes, byteCount)) {
    // Bytes of this string itself: take them out before they are overwritten or freed.
    const std::string copy(bytes, byteCount);
    AssignWideStorage(wide, copy.data(), copy.size());
    return;
  }
  if (!wide) {
    // Reached while this string is wide, so mNarrow is empty, and stays so if the copy fails.
    mNarrow.assign(bytes, byteCount);
    DropDerived();
    mWide.clear();
    mIsWide = false;
    return;
  }
  // Built aside, so that the text changes only once every allocation has succeeded.
  std::u16string units(byteCount / sizeof(char16_t), u'\0');
  std::memcpy(units.data(), bytes, units.size() * sizeof(char16_t));  // need not be aligned
  if (!NarrowIfPossible(units.data(), units.size())) AdoptWide(std::move(units));
}

const char* KQ_TString::CharData() const {
  if (!mIsWide && IsAscii(mNarrow)) return mNarrow.c_str();
  if (char* cached = mUtf8.load(std::memory_order_acquire)) return cached;
  std::string utf8 = ToUtf8(*this);
  char* built = new char[utf8.size() + 1];
  std::memcpy(built, utf8.c_str(), utf8.size() + 1);
  return Publish(mUtf8, built);
}

const char16_t* KQ_TString::WideData() const {
  if (mIsWide) return mWide.c_str();
  if (char16_t* cached = mUtf16.load(std::memory_order_acquire)) return cached;
  auto* built = new char16_t[mNarrow.size() + 1];
  for (size_t i = 0; i < mNarrow.size(); ++i) {
    built[i] = static_cast<unsigned char>(mNarrow[i]);
  }
  built[mNarrow.size()] = 0;
  return Publish(mUtf16, built);
}

void KQ_TString::FreeDerived() noexcept {
  delete[] Take(mUtf8);
  delete[] Take(mUtf16);
}

// The Latin-1 storage as UTF-16 units, with room for `extra` more; leaves this string as it is.
std::u16string KQ_TString::Widened(size_t extra) const {
  std::u16string units;
  units.reserve(mNarrow.size() + extra);
  for (char c : mNarrow) units.push_back(static_cast<unsigned char>(c));
  return units;
}

// Makes `units`, which hold some unit above U+00FF, the text. Moving needs no allocation.
void KQ_TString::AdoptWide(std::u16string&& units) noexcept {
  DropDerived();
  mWide = std::move(units);
  mNarrow.clear();
  mIsWide = true;
}

// When every one of the `count` units fits in 8 bits, makes them the text in Latin-1 storage,
// the canonical form, and answers true; otherwise changes nothing. The units may be this
// string's own wide storage: they are copied before it is cleared.
bool KQ_TString::NarrowIfPossible(const char16_t* units, size_t count) {
  if (!IsLatin1(units, count)) return false;
  KQ_TByteBuffer narrow;
  narrow.resize(count);  // the one allocation, made before anything changes
  for (size_t i = 0; i < count; ++i) narrow[i] = static_cast<char>(units[i]);
  DropDerived();
  mNarrow = std::move(narrow);
  mWide.clear();
  mIsWide = false;
  return true;
}

void KQ_TString::AppendUnit(char16_t unit) {
  if (mIsWide) {
    mWide.push_back(unit);  // strong: a failed growth leaves the units as they were
  } else if (unit <= 0xFF) {
    mNarrow.push_back(static_cast<char>(unit));
  } else {
    std::u16string units = Widened(1);
    units.push_back(unit);
    AdoptWide(std::move(units));
    return;
  }
  DropDerived();
}

void KQ_TString::AppendCString(const char* text) { Append(KQ_TString(text)); }

void KQ_TString::Append(const KQ_TString& other) {
  if (!mIsWide && !other.mIsWide) {
    mNarrow.append(other.mNarrow.data(), other.mNarrow.size());
    DropDerived();
    return;
  }
  if (!mIsWide) {
    // `other` is wide, so not this string: the result is wide, built aside.
    std::u16string units = Widened(other.mWide.size());
    units.append(other.mWide);
    AdoptWide(std::move(units));
    return;
  }
  // The one allocation comes first; the appends below then fit. `other` may be this string.
  mWide.reserve(mWide.size() + static_cast<size_t>(other.Length()));
  DropDerived();
  if (other.mIsWide) {
    mWide.append(other.mWide);
  } else {
    for (char c : other.mNarrow) mWide.push_back(static_cast<unsigned char>(c));
  }
}

void KQ_TString::Truncate(int32_t length) {
  if (length < 0) length = 0;
  if (length >= Length()) return;
  const auto n = static_cast<size_t>(length);
  if (mIsWide) {
    if (NarrowIfPossible(mWide.data(), n)) return;
    mWide.resize(n);  // shrinks: no allocation
  } else {
    mNarrow.resize(n);
  }
  DropDerived();
}

bool KQ_TString::operator==(const char* text) const { return *this == KQ_TString(text); }

int KQ_TString::Compare(const KQ_TString& other) const noexcept {
  if (!mIsWide && !other.mIsWide) {
    size_t n = std::min(mNarrow.size(), other.mNarrow.size());
    int c = std::memcmp(mNarrow.data(), other.mNarrow.data(), n);  // as unsigned bytes
    if (c != 0) return c < 0 ? -1 : 1;
    return mNarrow.size() < other.mNarrow.size() ? -1 : (mNarrow.size() > other.mNarrow.size());
  }
  int32_t n = std::min(Length(), other.Length());
  for (int32_t i = 0; i < n; ++i) {
    char16_t a = UnitAt(i);
    char16_t b = other.UnitAt(i);
    if (a != b) return a < b ? -1 : 1;
  }
  return Length() < other.Length() ? -1 : (Length() > other.Length() ? 1 : 0);
}

void KQ_TString::Print(std::ostream& stream) const {
  if (!mIsWide && IsAscii(mNarrow)) {
    stream.write(mNarrow.data(), static_cast<std::streamsize>(mNarrow.size()));
  } else {
    std::string utf8 = ToUtf8(*this);  // whole text, a U+0000 inside included
    stream.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  }
}
