// KQ_TString: UTF-16 text stored as Latin-1 when every unit fits in 8 bits.
#include <kqtypes/KQ_TString.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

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

// Four units at a time, without an exit at the first unit beyond Latin-1: texts are short, and a
// branch per unit costs more than reading them all. The mask takes the high byte of every 16-bit
// lane, in either byte order.
bool IsLatin1(const char16_t* units, size_t count) {
  uint64_t bits = 0;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t word;
    std::memcpy(&word, units + i, sizeof word);
    bits |= word;
  }
  for (; i < count; ++i) bits |= units[i];
  return (bits & 0xFF00FF00FF00FF00ULL) == 0;
}

// The same for units at any alignment, as AssignStorage may be given them.
bool IsLatin1Bytes(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    char16_t u;
    std::memcpy(&u, bytes + i * sizeof u, sizeof u);
    if (u > 0xFF) return false;
  }
  return true;
}

// Eight bytes at a time, stopping at the first word with a byte beyond ASCII.
bool IsAscii(const char* bytes, size_t count) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & kHighBits) != 0) return false;
  }
  uint64_t rest = 0;
  for (; i < count; ++i) rest |= static_cast<unsigned char>(bytes[i]);
  return (rest & 0x80) == 0;
}

// The one place where the string's blocks are made and freed.
char* AllocateBlock(size_t bytes) { return new char[bytes]; }
void FreeBlock(const char* block) noexcept { delete[] block; }

// The size of a block for `units` units of the form and their terminating zero, checked.
size_t BlockBytes(bool wide, size_t units) {
  const size_t bytes = (units + 1) * (wide ? sizeof(char16_t) : 1);
  if (units > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      bytes > std::numeric_limits<uint32_t>::max()) {
    throw std::length_error("KQ_TString: text longer than INT32_MAX units");
  }
  return bytes;
}

void Terminate(char* data, bool wide, size_t units) noexcept {
  if (wide) {
    std::memset(data + units * sizeof(char16_t), 0, sizeof(char16_t));
  } else {
    data[units] = 0;
  }
}

}  // namespace

struct KQ_TString::DerivedForm {
  DerivedForm* next;
  bool wide;  // UTF-16 (WideData), or else UTF-8 (CharData)
  char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }

  // A form of `bytes` bytes, `next` and its contents left to the caller.
  static DerivedForm* Make(bool wide, size_t bytes) {
    static_assert(sizeof(DerivedForm) % alignof(char16_t) == 0, "the units follow aligned");
    auto* form = reinterpret_cast<DerivedForm*>(AllocateBlock(sizeof(DerivedForm) + bytes));
    form->next = nullptr;
    form->wide = wide;
    return form;
  }
  static void Free(DerivedForm* form) noexcept { FreeBlock(reinterpret_cast<char*>(form)); }
};

KQ_TString::KQ_TString(const char* text, int32_t length) {
  if (text == nullptr) return;
  const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (IsAscii(text, n)) {
    std::memcpy(Prepare(false, n), text, n);
    return;
  }
  // Decoded twice: once to size the storage and choose its form, once to fill it.
  size_t units = 0;
  char16_t highest = 0;
  DecodeUtf8(p, n, [&](char16_t u) {
    ++units;
    highest = std::max(highest, u);
  });
  const bool wide = highest > 0xFF;
  char* out = Prepare(wide, units);
  if (wide) {
    auto* at = reinterpret_cast<char16_t*>(out);
    DecodeUtf8(p, n, [&at](char16_t u) { *at++ = u; });
  } else {
    DecodeUtf8(p, n, [&out](char16_t u) { *out++ = static_cast<char>(u); });
  }
}

KQ_TString::KQ_TString(const char16_t* units, int32_t count) {
  if (units == nullptr || count <= 0) return;
  // Built in place: a new string has nothing to keep should the allocation fail, so it needs
  // none of the temporary that AssignUnits moves in.
  const auto n = static_cast<size_t>(count);
  if (IsLatin1(units, n)) {
    char* out = Prepare(false, n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(units[i]);
  } else {
    std::memcpy(Prepare(true, n), units, n * sizeof(char16_t));
  }
}

char* KQ_TString::Prepare(bool wide, size_t units) {
  const size_t bytes = BlockBytes(wide, units);
  char* data = mBytes;
  if (units > (wide ? kInlineWide : kInlineNarrow)) {
    data = AllocateBlock(bytes);
    SetHeap({data, static_cast<uint32_t>(units), static_cast<uint32_t>(bytes)});
    mControl = static_cast<uint8_t>(kHeap | (wide ? kWide : 0));
  } else {
    mControl = static_cast<uint8_t>((wide ? kWide : 0) | units);
  }
  Terminate(data, wide, units);
  return data;
}

void KQ_TString::AssignUnits(const char16_t* units, size_t count) {
  KQ_TString built;
  if (IsLatin1(units, count)) {
    char* out = built.Prepare(false, count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<char>(units[i]);
  } else {
    std::memcpy(built.Prepare(true, count), units, count * sizeof(char16_t));
  }
  *this = std::move(built);
}

void KQ_TString::CopyHeap(const KQ_TString& other) {
  const bool wide = other.IsWide();
  const size_t units = other.Units();
  std::memcpy(Prepare(wide, units), other.Data(), units * (wide ? sizeof(char16_t) : 1));
}

void KQ_TString::FreeBlocks() noexcept {
  if (IsHeap()) FreeBlock(Heap().data);
  FreeDerived();
}

void KQ_TString::FreeDerived() noexcept {
  DerivedForm* form = mDerived.load(std::memory_order_relaxed);
  mDerived.store(nullptr, std::memory_order_relaxed);
  while (form != nullptr) {
    DerivedForm* next = form->next;
    DerivedForm::Free(form);
    form = next;
  }
}

KQ_TString KQ_TString::FromStorage(bool wide, const char* bytes, size_t byteCount) {
  KQ_TString s;
  s.AssignStorage(wide, bytes, byteCount);
  return s;
}

void KQ_TString::Assign(const KQ_TString& other) {
  if (this == &other) return;
  SetContents(other.IsWide(), other.Data(), other.Units());
}

void KQ_TString::SetContents(bool wide, const char* bytes, size_t units) {
  const size_t size = units * (wide ? sizeof(char16_t) : 1);
  // Choice: a block that has room is kept even for a text that would fit inline, so that a
  // string assigned text after text (a parser's value, a lookup's result) allocates once.
  if (IsHeap() && Heap().bytes >= BlockBytes(wide, units)) {
    HeapFields heap = Heap();
    std::memmove(heap.data, bytes, size);  // the bytes may be a part of the block
    Terminate(heap.data, wide, units);
    heap.units = static_cast<uint32_t>(units);
    SetHeap(heap);
    mControl = static_cast<uint8_t>(kHeap | (wide ? kWide : 0));
  } else if (units <= (wide ? kInlineWide : kInlineNarrow)) {
    const bool heap = IsHeap();
    const char* block = heap ? Heap().data : nullptr;
    std::memmove(mBytes, bytes, size);  // from the old block or a derived form, both still there
    Terminate(mBytes, wide, units);
    mControl = static_cast<uint8_t>((wide ? kWide : 0) | units);
    if (heap) FreeBlock(block);
  } else {
    const size_t blockBytes = BlockBytes(wide, units);
    char* block = AllocateBlock(blockBytes);  // before anything changes
    std::memcpy(block, bytes, size);
    Terminate(block, wide, units);
    if (IsHeap()) FreeBlock(Heap().data);
    SetHeap({block, static_cast<uint32_t>(units), static_cast<uint32_t>(blockBytes)});
    mControl = static_cast<uint8_t>(kHeap | (wide ? kWide : 0));
  }
  DropDerived();  // after the copy: the bytes may have been a derived form
}

void KQ_TString::AssignWideStorage(const char* bytes, size_t byteCount) {
  const size_t units = byteCount / sizeof(char16_t);
  if (!IsLatin1Bytes(bytes, units)) {
    SetContents(true, bytes, units);
    return;
  }
  // Canonical form: Latin-1, built aside since the bytes may be this string's own.
  KQ_TString built;
  char* out = built.Prepare(false, units);
  for (size_t i = 0; i < units; ++i) {
    char16_t u;
    std::memcpy(&u, bytes + i * sizeof u, sizeof u);
    out[i] = static_cast<char>(u);
  }
  *this = std::move(built);
}

// The UTF-8 encoding of all units; a lone surrogate becomes U+FFFD.
static std::string EncodeAll(const KQ_TString& s) {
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

KQ_TString::DerivedForm* KQ_TString::FindForm(DerivedForm* head, bool wide) noexcept {
  for (; head != nullptr; head = head->next) {
    if (head->wide == wide) return head;
  }
  return nullptr;
}

KQ_TString::DerivedForm* KQ_TString::Publish(std::atomic<DerivedForm*>& list,
                                             DerivedForm* built) noexcept {
  DerivedForm* head = list.load(std::memory_order_acquire);
  for (;;) {
    if (DerivedForm* found = FindForm(head, built->wide)) {
      DerivedForm::Free(built);
      return found;
    }
    built->next = head;
    if (list.compare_exchange_weak(head, built, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
      return built;
    }
  }
}

const char* KQ_TString::CharData() const {
  if (!IsWide() && IsAscii(Data(), Units())) return Data();
  if (DerivedForm* form = FindForm(mDerived.load(std::memory_order_acquire), false)) {
    return form->Bytes();
  }
  const std::string utf8 = EncodeAll(*this);
  DerivedForm* built = DerivedForm::Make(false, utf8.size() + 1);
  std::memcpy(built->Bytes(), utf8.c_str(), utf8.size() + 1);
  return Publish(mDerived, built)->Bytes();
}

const char16_t* KQ_TString::WideData() const {
  if (IsWide()) return reinterpret_cast<const char16_t*>(Data());
  if (DerivedForm* form = FindForm(mDerived.load(std::memory_order_acquire), true)) {
    return reinterpret_cast<const char16_t*>(form->Bytes());
  }
  const size_t n = Units();
  const char* data = Data();
  DerivedForm* built = DerivedForm::Make(true, (n + 1) * sizeof(char16_t));
  auto* units = reinterpret_cast<char16_t*>(built->Bytes());
  for (size_t i = 0; i < n; ++i) units[i] = static_cast<unsigned char>(data[i]);
  units[n] = 0;
  return reinterpret_cast<const char16_t*>(Publish(mDerived, built)->Bytes());
}

void KQ_TString::AppendStorage(bool wide, const char* bytes, size_t units) {
  const bool mine = IsWide();
  const size_t length = Units();
  const size_t total = length + units;
  const size_t unitSize = mine ? sizeof(char16_t) : 1;
  if (wide && !mine) {
    // Latin-1 text and wide text make wide text, built aside.
    KQ_TString built;
    auto* out = reinterpret_cast<char16_t*>(built.Prepare(true, total));
    const char* data = Data();
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(data[i]);
    std::memcpy(out + length, bytes, units * sizeof(char16_t));
    *this = std::move(built);
    return;
  }
  const size_t needed = BlockBytes(mine, total);
  char* data = nullptr;
  const char* block = nullptr;  // the block to free once the text is copied out of it
  if (needed <= (IsHeap() ? Heap().bytes : sizeof mBytes)) {
    data = IsHeap() ? Heap().data : mBytes;
  } else {
    // Doubles at least, so that a run of appends copies each unit twice on average.
    const size_t blockBytes = std::max(
        needed,
        std::min<size_t>(2 * (length + 1) * unitSize, std::numeric_limits<uint32_t>::max()));
    data = AllocateBlock(blockBytes);  // before anything changes
    std::memcpy(data, Data(), length * unitSize);
    if (IsHeap()) block = Heap().data;
    HeapFields heap{data, static_cast<uint32_t>(length), static_cast<uint32_t>(blockBytes)};
    // The appended bytes are read from where they are before the old block goes.
    if (wide == mine) {
      std::memcpy(data + length * unitSize, bytes, units * unitSize);
    } else {
      auto* out = reinterpret_cast<char16_t*>(data) + length;
      for (size_t i = 0; i < units; ++i) out[i] = static_cast<unsigned char>(bytes[i]);
    }
    Terminate(data, mine, total);
    heap.units = static_cast<uint32_t>(total);
    if (block != nullptr) FreeBlock(block);
    SetHeap(heap);
    mControl = static_cast<uint8_t>(kHeap | (mine ? kWide : 0));
    DropDerived();
    return;
  }
  // In place: the appended bytes, if this string's own, end at or before its old end.
  if (wide == mine) {
    std::memmove(data + length * unitSize, bytes, units * unitSize);
  } else {
    auto* out = reinterpret_cast<char16_t*>(data) + length;
    for (size_t i = units; i-- > 0;) out[i] = static_cast<unsigned char>(bytes[i]);
  }
  Terminate(data, mine, total);
  if (IsHeap()) {
    HeapFields heap = Heap();
    heap.units = static_cast<uint32_t>(total);
    SetHeap(heap);
  } else {
    mControl = static_cast<uint8_t>((mine ? kWide : 0) | total);
  }
  DropDerived();
}

void KQ_TString::AppendUnit(char16_t unit) {
  if (IsWide() || unit <= 0xFF) {
    if (IsWide()) {
      AppendStorage(true, reinterpret_cast<const char*>(&unit), 1);
    } else {
      const char c = static_cast<char>(unit);
      AppendStorage(false, &c, 1);
    }
    return;
  }
  AppendStorage(true, reinterpret_cast<const char*>(&unit), 1);
}

void KQ_TString::AppendCString(const char* text) { Append(KQ_TString(text)); }

void KQ_TString::Append(const KQ_TString& other) {
  AppendStorage(other.IsWide(), other.Data(), other.Units());
}

void KQ_TString::Truncate(int32_t length) {
  if (length < 0) length = 0;
  if (length >= Length()) return;
  const auto n = static_cast<size_t>(length);
  if (IsWide()) {
    const auto* units = reinterpret_cast<const char16_t*>(Data());
    if (IsLatin1(units, n)) {
      AssignUnits(units, n);  // the prefix in Latin-1, the canonical form
      return;
    }
  }
  char* data = IsHeap() ? Heap().data : mBytes;
  Terminate(data, IsWide(), n);  // shrinks in place: no allocation
  if (IsHeap()) {
    HeapFields heap = Heap();
    heap.units = static_cast<uint32_t>(n);
    SetHeap(heap);
  } else {
    mControl = static_cast<uint8_t>((mControl & kWide) | n);
  }
  DropDerived();
}

bool KQ_TString::operator==(const char* text) const { return *this == KQ_TString(text); }

int KQ_TString::Compare(const KQ_TString& other) const noexcept {
  const size_t mine = Units();
  const size_t theirs = other.Units();
  if (!IsWide() && !other.IsWide()) {
    int c = std::memcmp(Data(), other.Data(), std::min(mine, theirs));  // as unsigned bytes
    if (c != 0) return c < 0 ? -1 : 1;
    return mine < theirs ? -1 : (mine > theirs);
  }
  int32_t n = static_cast<int32_t>(std::min(mine, theirs));
  for (int32_t i = 0; i < n; ++i) {
    char16_t a = UnitAt(i);
    char16_t b = other.UnitAt(i);
    if (a != b) return a < b ? -1 : 1;
  }
  return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

std::string KQ_TString::ToUtf8() const {
  if (!IsWide() && IsAscii(Data(), Units())) return std::string(Data(), Units());
  return EncodeAll(*this);
}

void KQ_TString::Print(std::ostream& stream) const {
  if (!IsWide() && IsAscii(Data(), Units())) {
    stream.write(Data(), static_cast<std::streamsize>(Units()));
  } else {
    std::string utf8 = EncodeAll(*this);  // whole text, a U+0000 inside included
    stream.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  }
}
