// TextMap: byte pool, entry records and hash index of the key/text map.
#include "TextMap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace localization::detail {

namespace {

uint64_t Load64(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint64_t Mix(uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ULL;
  v ^= v >> 33;
  return v;
}

}  // namespace

uint64_t TextMap::Hash(const char* p, size_t n, bool wide) noexcept {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ (n * 0x100000001B3ULL) ^ (wide ? 0x5555 : 0);
  while (n >= 8) {
    h = (h ^ Mix(Load64(p))) * 0x9E3779B97F4A7C15ULL;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    h = (h ^ Mix(tail)) * 0x9E3779B97F4A7C15ULL;
  }
  return Mix(h);
}

bool TextMap::KeyEquals(const Entry& e, const KQ_TString& key) const noexcept {
  return e.keyWide == key.IsWide() && e.keyBytes == key.StorageSize() &&
         std::memcmp(mPool.data() + e.keyOffset, key.StorageBytes(), e.keyBytes) == 0;
}

uint32_t TextMap::FindEntry(const KQ_TString& key) const noexcept {
  if (mSlots.empty()) return kNone;
  return FindEntry(key, Hash(key.StorageBytes(), key.StorageSize(), key.IsWide()));
}

uint32_t TextMap::FindEntry(const KQ_TString& key, uint64_t hash) const noexcept {
  if (mSlots.empty()) return kNone;
  size_t mask = mSlots.size() - 1;
  uint64_t tag = hash >> 32;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint64_t slot = mSlots[i];
    if (slot == 0) return kNone;
    if ((slot >> 32) == tag) {
      auto index = static_cast<uint32_t>(slot & 0xFFFFFFFFu) - 1;
      if (KeyEquals(mEntries[index], key)) return index;
    }
  }
}

bool TextMap::Find(const KQ_TString& key, KQ_TString& text) const {
  uint32_t index = FindEntry(key);
  if (index == kNone) return false;
  const Entry& e = mEntries[index];
  text = MakeString(e.textWide, e.textOffset, e.textBytes);
  return true;
}

uint32_t TextMap::AppendToPool(const char* bytes, size_t count) {
  if (mPool.size() + count > UINT32_MAX) throw std::length_error("text map exceeds 4 GiB");
  auto offset = static_cast<uint32_t>(mPool.size());
  mPool.append(bytes, count);
  return offset;
}

void TextMap::InsertIntoIndex(uint32_t index, uint64_t hash) {
  size_t mask = mSlots.size() - 1;
  size_t i = hash & mask;
  while (mSlots[i] != 0) i = (i + 1) & mask;
  mSlots[i] = ((hash >> 32) << 32) | (static_cast<uint64_t>(index) + 1);
}

void TextMap::GrowIndex() {
  size_t size = std::max<size_t>(16, mSlots.size() * 2);
  mSlots.assign(size, 0);
  for (uint32_t i = 0; i < mEntries.size(); ++i) {
    const Entry& e = mEntries[i];
    InsertIntoIndex(i, Hash(mPool.data() + e.keyOffset, e.keyBytes, e.keyWide));
  }
}

void TextMap::Set(const KQ_TString& key, const KQ_TString& text) {
  uint64_t hash = Hash(key.StorageBytes(), key.StorageSize(), key.IsWide());
  uint32_t index = FindEntry(key, hash);
  auto textBytes = static_cast<uint32_t>(text.StorageSize());
  if (index != kNone) {
    Entry& e = mEntries[index];
    if (textBytes <= e.textCapacity) {
      std::memcpy(mPool.data() + e.textOffset, text.StorageBytes(), textBytes);
    } else {
      e.textOffset = AppendToPool(text.StorageBytes(), textBytes);
      e.textCapacity = textBytes;
    }
    e.textBytes = textBytes;
    e.textWide = text.IsWide();
    return;
  }
  if (mEntries.size() >= UINT32_MAX - 1) throw std::length_error("text map is full");
  if ((mEntries.size() + 1) * 2 > mSlots.size()) GrowIndex();
  Entry e{};
  e.keyOffset = AppendToPool(key.StorageBytes(), key.StorageSize());
  e.keyBytes = static_cast<uint32_t>(key.StorageSize());
  e.keyWide = key.IsWide();
  e.textOffset = AppendToPool(text.StorageBytes(), textBytes);
  e.textBytes = e.textCapacity = textBytes;
  e.textWide = text.IsWide();
  mEntries.push_back(e);
  InsertIntoIndex(static_cast<uint32_t>(mEntries.size() - 1), hash);
}

void TextMap::Merge(const TextMap& other) {
  if (&other == this) return;
  if (Empty()) {  // the usual first file of a locale: the same result as setting each entry
    *this = other;
    return;
  }
  // Keys are unique in `other`, so setting them in storage order gives the same map as in key
  // order.
  for (const Entry& e : other.mEntries) {
    Set(other.MakeString(e.keyWide, e.keyOffset, e.keyBytes),
        other.MakeString(e.textWide, e.textOffset, e.textBytes));
  }
}

int TextMap::CompareKeys(const Entry& a, const Entry& b) const noexcept {
  const char* pa = mPool.data() + a.keyOffset;
  const char* pb = mPool.data() + b.keyOffset;
  if (!a.keyWide && !b.keyWide) {
    size_t n = std::min(a.keyBytes, b.keyBytes);
    int c = std::memcmp(pa, pb, n);
    if (c != 0) return c;
    return a.keyBytes < b.keyBytes ? -1 : (a.keyBytes > b.keyBytes ? 1 : 0);
  }
  auto unit = [](const char* p, bool wide, size_t i) -> char16_t {
    if (!wide) return static_cast<unsigned char>(p[i]);
    char16_t u;
    std::memcpy(&u, p + i * 2, 2);
    return u;
  };
  size_t na = a.keyWide ? a.keyBytes / 2 : a.keyBytes;
  size_t nb = b.keyWide ? b.keyBytes / 2 : b.keyBytes;
  for (size_t i = 0; i < std::min(na, nb); ++i) {
    char16_t ua = unit(pa, a.keyWide, i);
    char16_t ub = unit(pb, b.keyWide, i);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

std::vector<uint32_t> TextMap::SortedOrder() const {
  std::vector<uint32_t> order(mEntries.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
    return CompareKeys(mEntries[a], mEntries[b]) < 0;
  });
  return order;
}

size_t TextMap::MemoryUsage() const noexcept {
  return mPool.capacity() + mEntries.capacity() * sizeof(Entry) +
         mSlots.capacity() * sizeof(uint64_t);
}

}  // namespace localization::detail
