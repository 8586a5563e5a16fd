// TextMap: records in a byte pool and their hash index.
#include "TextMap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ByteCompare.h"

namespace localization::detail {

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;

constexpr uint64_t kSecret1 = 0xa0761d6478bd642fULL;
constexpr uint64_t kSecret2 = 0xe7037ed1a0b428dbULL;

// The product of a and b in 128 bits, its halves xored: every input bit reaches the upper half,
// which gives the tag and the home slot.
uint64_t Fold(uint64_t a, uint64_t b) {
  __extension__ using Wide = unsigned __int128;  // a gcc and clang type, beyond ISO C++
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// Room for `size` bytes, left uninitialised: every byte is written before it is read, and pages
// that are never written are not made resident (C++20's make_unique_for_overwrite).
std::unique_ptr<char[]> UninitialisedBytes(size_t size) {
  return std::unique_ptr<char[]>(new char[size]);
}

}  // namespace

RecordPool::RecordPool(const RecordPool& other) {
  mBlocks.reserve(other.mBlocks.size());
  for (const Block& b : other.mBlocks) {
    Block copy{UninitialisedBytes(b.used == 0 ? 1 : b.used), b.start, b.used, b.used};
    std::memcpy(copy.bytes.get(), b.bytes.get(), b.used);
    mBlocks.push_back(std::move(copy));
  }
  mBases.assign(other.mBases.size(), nullptr);
  for (Block& b : mBlocks) {
    for (size_t at = 0; at < b.size || at == 0; at += kBlockSpan) {
      mBases[(b.start + at) >> kBlockBits] = b.bytes.get() + at;
    }
  }
}

RecordPool& RecordPool::operator=(const RecordPool& other) {
  if (this != &other) {
    RecordPool copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void RecordPool::AddBlock(size_t minimum) {
  // A new block is as large as what the pool holds already, so that the pool doubles, from a
  // small first block up to the 1 MiB of one span of offsets: a small map (most locales' tables)
  // holds little more than its records. A record larger than the block gets a block of its own
  // size. The rest of a block that a record does not fit stays unused.
  size_t size = std::max(minimum, std::clamp(Capacity(), kFirstBlock, kBlockSpan));
  size_t spans = (size + kBlockSpan - 1) / kBlockSpan;
  size_t start = mBases.size() * kBlockSpan;
  if (start + spans * kBlockSpan > UINT32_MAX) throw std::length_error("text map exceeds 4 GiB");
  mBlocks.push_back(Block{UninitialisedBytes(size), start, size, 0});
  char* bytes = mBlocks.back().bytes.get();
  for (size_t i = 0; i < spans; ++i) mBases.push_back(bytes + i * kBlockSpan);
}

uint32_t RecordPool::Allocate(size_t size) {
  if (mBlocks.empty() || mBlocks.back().size - mBlocks.back().used < size) AddBlock(size);
  Block& b = mBlocks.back();
  auto offset = static_cast<uint32_t>(b.start + b.used);
  b.used += size;
  return offset;
}

size_t RecordPool::Capacity() const noexcept {
  size_t total = 0;
  for (const Block& b : mBlocks) total += b.size;
  return total;
}

uint64_t TextMap::Hash(const char* p, size_t n, bool wide) noexcept {
  // Whole words and, for the rest, loads that overlap what was read before, so that a key of any
  // length is read without a loop over single bytes; each multiply folds 128 bits into 64.
  uint64_t seed = (n * kMultiplier) ^ (wide ? 0x5bd1e995ULL : 0);
  uint64_t a;
  uint64_t b;
  if (n <= 16) {
    if (n >= 8) {
      a = Load64(p);
      b = Load64(p + n - 8);
    } else if (n >= 4) {
      a = Load32(p);
      b = Load32(p + n - 4);
    } else if (n > 0) {
      a = (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
          (static_cast<uint64_t>(static_cast<unsigned char>(p[n >> 1])) << 8) |
          static_cast<unsigned char>(p[n - 1]);
      b = 0;
    } else {
      a = b = 0;
    }
  } else {
    const char* end = p + n;
    while (end - p > 16) {
      seed = Fold(Load64(p) ^ kSecret1, Load64(p + 8) ^ seed);
      p += 16;
    }
    a = Load64(end - 16);
    b = Load64(end - 8);
  }
  return Fold(a ^ kSecret1 ^ seed, b ^ kSecret2 ^ n);
}

TextMap::Header TextMap::HeaderAt(uint32_t offset) const noexcept {
  Header h;
  std::memcpy(&h, mPool.At(offset), sizeof h);
  return h;
}

void TextMap::StoreHeader(uint32_t offset, const Header& header) noexcept {
  std::memcpy(mPool.At(offset), &header, sizeof header);
}

size_t TextMap::FindSlot(const Bytes& key, uint32_t tag) const noexcept {
  const size_t mask = mSlots.size() - 1;
  const uint32_t keyFlags = key.wide ? 1u : 0u;
  for (size_t i = tag & mask;; i = (i + 1) & mask) {
    uint64_t slot = mSlots[i];
    if (slot == 0) return i;
    if (static_cast<uint32_t>(slot >> 32) != tag) continue;
    auto offset = static_cast<uint32_t>(slot) - 1;
    // A record usually spans two cache lines: the second comes in while the first is compared.
    __builtin_prefetch(mPool.At(offset) + 64);
    Header h = HeaderAt(offset);
    if (h.keyBytes == key.size && (h.flags & 1u) == keyFlags &&
        EqualBytes(KeyAt(offset), key.data, key.size)) {
      return i;
    }
  }
}

uint32_t TextMap::FindRecord(const KQ_TString& key, uint64_t hash) const noexcept {
  if (mSlots.empty()) return kNone;
  uint64_t slot = mSlots[FindSlot(StorageOf(key), Tag(hash))];
  return slot == 0 ? kNone : static_cast<uint32_t>(slot) - 1;
}

bool TextMap::Find(const KQ_TString& key, KQ_TString& text) const {
  uint32_t offset = FindRecord(key, HashOf(key));
  if (offset == kNone) return false;
  Header h = HeaderAt(offset);
  text.AssignStorage(h.textWide(), TextAt(offset, h), h.textBytes);
  return true;
}

uint32_t TextMap::AppendRecord(const Bytes& key, const Bytes& text) {
  const uint32_t offset = mPool.Allocate(sizeof(Header) + key.size + text.size);
  Header h{static_cast<uint32_t>(key.size), static_cast<uint32_t>(text.size),
           static_cast<uint32_t>(text.size), (key.wide ? 1u : 0u) | (text.wide ? 2u : 0u)};
  char* record = mPool.At(offset);
  std::memcpy(record, &h, sizeof h);
  std::memcpy(record + sizeof h, key.data, key.size);
  std::memcpy(record + sizeof h + key.size, text.data, text.size);
  return offset;
}

void TextMap::GrowIndex() {
  // The new index is allocated before the old one is touched: a failure leaves the map whole.
  std::vector<uint64_t> slots(std::max<size_t>(16, mSlots.size() * 2), 0);
  const size_t mask = slots.size() - 1;
  for (uint64_t slot : mSlots) {
    if (slot == 0) continue;
    size_t i = static_cast<uint32_t>(slot >> 32) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = slot;
  }
  mSlots.swap(slots);
}

void TextMap::Set(const KQ_TString& key, const KQ_TString& text) {
  SetBytes(StorageOf(key), Tag(HashOf(key)), StorageOf(text));
}

void TextMap::SetBytes(const Bytes& key, uint32_t tag, const Bytes& text) {
  if ((mSize + 1) * 2 > mSlots.size()) GrowIndex();
  const size_t i = FindSlot(key, tag);
  if (mSlots[i] == 0) {
    uint32_t offset = AppendRecord(key, text);
    mSlots[i] = (static_cast<uint64_t>(tag) << 32) | (static_cast<uint64_t>(offset) + 1);
    ++mSize;
    return;
  }
  auto offset = static_cast<uint32_t>(mSlots[i]) - 1;
  Header h = HeaderAt(offset);
  if (text.size <= h.textCapacity) {  // rewritten in place: reloading a file costs no memory
    std::memcpy(mPool.At(offset) + sizeof(Header) + h.keyBytes, text.data, text.size);
    h.textBytes = static_cast<uint32_t>(text.size);
    h.flags = (h.flags & 1u) | (text.wide ? 2u : 0u);
    StoreHeader(offset, h);
    return;
  }
  // A longer text moves the record to the end of the pool; the old bytes stay unused (blocks
  // never move, so the old key stays readable while it is copied).
  uint32_t moved = AppendRecord({KeyAt(offset), h.keyBytes, h.keyWide()}, text);
  mSlots[i] = (static_cast<uint64_t>(tag) << 32) | (static_cast<uint64_t>(moved) + 1);
}

void TextMap::Merge(const TextMap& other) {
  if (&other == this) return;
  if (Empty()) {  // the usual first file of a locale: the same result as setting each entry
    TextMap copy(other);
    *this = std::move(copy);
    return;
  }
  // Keys are unique in `other`, so setting them in storage order gives the same map as in key
  // order. Both maps hash alike, so the tag in the other's slot is this map's tag too.
  for (uint64_t slot : other.mSlots) {
    if (slot == 0) continue;
    auto offset = static_cast<uint32_t>(slot) - 1;
    Header h = other.HeaderAt(offset);
    SetBytes({other.KeyAt(offset), h.keyBytes, h.keyWide()}, static_cast<uint32_t>(slot >> 32),
             {other.TextAt(offset, h), h.textBytes, h.textWide()});
  }
}

int TextMap::CompareKeys(uint32_t a, uint32_t b) const noexcept {
  Header ha = HeaderAt(a);
  Header hb = HeaderAt(b);
  const char* pa = KeyAt(a);
  const char* pb = KeyAt(b);
  if (!ha.keyWide() && !hb.keyWide()) {
    int c = std::memcmp(pa, pb, std::min(ha.keyBytes, hb.keyBytes));
    if (c != 0) return c;
    return ha.keyBytes < hb.keyBytes ? -1 : (ha.keyBytes > hb.keyBytes ? 1 : 0);
  }
  auto unit = [](const char* p, bool wide, size_t i) -> char16_t {
    if (!wide) return static_cast<unsigned char>(p[i]);
    char16_t u;
    std::memcpy(&u, p + i * 2, 2);
    return u;
  };
  size_t na = ha.keyWide() ? ha.keyBytes / 2 : ha.keyBytes;
  size_t nb = hb.keyWide() ? hb.keyBytes / 2 : hb.keyBytes;
  for (size_t i = 0; i < std::min(na, nb); ++i) {
    char16_t ua = unit(pa, ha.keyWide(), i);
    char16_t ub = unit(pb, hb.keyWide(), i);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  return na < nb ? -1 : (na > nb ? 1 : 0);
}

std::vector<uint32_t> TextMap::SortedRecords() const {
  std::vector<uint32_t> order;
  order.reserve(mSize);
  for (uint64_t slot : mSlots) {
    if (slot != 0) order.push_back(static_cast<uint32_t>(slot) - 1);
  }
  std::sort(order.begin(), order.end(),
            [this](uint32_t a, uint32_t b) { return CompareKeys(a, b) < 0; });
  return order;
}

size_t TextMap::MemoryUsage() const noexcept {
  return mPool.Capacity() + mSlots.capacity() * sizeof(uint64_t);
}

}  // namespace localization::detail
