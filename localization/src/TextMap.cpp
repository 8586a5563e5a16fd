// TextMap: records in a byte pool and their hash index.
#include "TextMap.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "ByteCompare.h"

namespace localization::detail {

namespace {

// 16 bytes from the kernel's random source, or, if it cannot give them, from the clock and the
// addresses that address-space randomisation moves.
HashSeed DrawSeed() noexcept {
  HashSeed seed{};
  auto* out = reinterpret_cast<unsigned char*>(&seed);
  size_t have = 0;
  while (have < sizeof seed) {
    ssize_t got = getrandom(out + have, sizeof seed - have, 0);
    if (got > 0) {
      have += static_cast<size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      break;
    }
  }
  if (have == sizeof seed) return seed;
  const auto now =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const int local = 0;
  seed.k0 ^= now * 0x9E3779B97F4A7C15ULL ^ reinterpret_cast<uintptr_t>(&local);
  seed.k1 ^= SipHash<2, 4>(seed, reinterpret_cast<const char*>(&now), sizeof now) ^
             reinterpret_cast<uintptr_t>(&DrawSeed);
  return seed;
}

// Room for `size` bytes, left uninitialised: every byte is written before it is read, and pages
// that are never written are not made resident (C++20's make_unique_for_overwrite).
std::unique_ptr<char[]> UninitialisedBytes(size_t size) {
  return std::unique_ptr<char[]>(new char[size]);
}

}  // namespace

HashSeed ProcessHashSeed() noexcept {
  static const HashSeed sSeed = DrawSeed();  // initialised once, thread-safe (C++11)
  return sSeed;
}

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
  // Room first, so that a failed allocation leaves no block without its bases.
  mBases.reserve(mBases.size() + spans);
  mBlocks.reserve(mBlocks.size() + 1);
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

size_t RecordPool::Used() const noexcept {
  size_t total = 0;
  for (const Block& b : mBlocks) total += b.used;
  return total;
}

void TextMap::RewriteText(uint32_t offset, const Header& h, const Bytes& text) noexcept {
  unsigned char* record = reinterpret_cast<unsigned char*>(mPool.At(offset));
  char* room = mPool.At(offset) + h.size + h.keyBytes;
  std::memcpy(room, text.data, text.size);
  const size_t slack = std::min<size_t>(h.textCapacity - text.size, 255);
  uint8_t flags =
      static_cast<uint8_t>((h.flags & (kKeyWide | kLong)) | (text.wide ? kTextWide : 0));
  if (slack != 0) {
    flags |= kSlack;
    room[text.size] = static_cast<char>(slack);
  }
  record[0] = flags;
  if ((flags & kLong) == 0) {
    record[2] = static_cast<unsigned char>(text.size);
  } else {
    const auto size = static_cast<uint32_t>(text.size);
    std::memcpy(record + 5, &size, sizeof size);
  }
}

uint32_t TextMap::FindRecord(const KQ_TString& key, uint64_t hash) const noexcept {
  if (mSlots.empty()) return kNone;
  uint64_t slot = mSlots[FindSlot(StorageOf(key), Tag(hash))];
  return slot == 0 ? kNone : static_cast<uint32_t>(slot) - 1;
}

bool TextMap::Find(const KQ_TString& key, KQ_TString& text) const {
  return Find(key, mSeed, HashOf(key), text);
}

bool TextMap::Find(const KQ_TString& key, const HashSeed& seed, uint64_t hash,
                   KQ_TString& text) const {
  uint32_t offset = FindRecord(key, seed == mSeed ? hash : HashOf(key));
  if (offset == kNone) return false;
  Header h = HeaderAt(offset);
  text.AssignStorage(h.textWide(), TextAt(offset, h), h.textBytes);
  return true;
}

uint32_t TextMap::AppendRecord(const Bytes& key, const Bytes& text) {
  const bool isLong = key.size > 255 || text.size > 255;
  const size_t headerSize = isLong ? kLongHeader : kShortHeader;
  const uint32_t offset = mPool.Allocate(headerSize + key.size + text.size);
  auto* record = reinterpret_cast<unsigned char*>(mPool.At(offset));
  record[0] = static_cast<uint8_t>((key.wide ? kKeyWide : 0) | (text.wide ? kTextWide : 0) |
                                   (isLong ? kLong : 0));
  if (isLong) {
    const auto keySize = static_cast<uint32_t>(key.size);
    const auto textSize = static_cast<uint32_t>(text.size);
    std::memcpy(record + 1, &keySize, sizeof keySize);
    std::memcpy(record + 5, &textSize, sizeof textSize);
  } else {
    record[1] = static_cast<unsigned char>(key.size);
    record[2] = static_cast<unsigned char>(text.size);
  }
  std::memcpy(record + headerSize, key.data, key.size);
  std::memcpy(record + headerSize + key.size, text.data, text.size);
  return offset;
}

void TextMap::GrowIndex() {
  // The new index is allocated before the old one is given up: a failure leaves the map as it was.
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
    RewriteText(offset, h, text);
    return;
  }
  // A longer text moves the record to the end of the pool; the old bytes stay unused (blocks
  // never move, so the old key stays readable while it is copied).
  uint32_t moved = AppendRecord({KeyAt(offset, h), h.keyBytes, h.keyWide()}, text);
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
  // order. Maps of one seed hash alike, so the tag in the other's slot is this map's tag too.
  const bool sameSeed = other.mSeed == mSeed;
  for (uint64_t slot : other.mSlots) {
    if (slot == 0) continue;
    auto offset = static_cast<uint32_t>(slot) - 1;
    Header h = other.HeaderAt(offset);
    const char* key = other.KeyAt(offset, h);
    SetBytes({key, h.keyBytes, h.keyWide()},
             sameSeed ? static_cast<uint32_t>(slot >> 32) : Tag(Hash(key, h.keyBytes)),
             {other.TextAt(offset, h), h.textBytes, h.textWide()});
  }
}

void TextMap::Merge(TextMap&& other) {
  if (&other == this) return;
  if (!Empty()) {
    Merge(static_cast<const TextMap&>(other));
    return;
  }
  // The slots come with the seed they were made under, as with a copy; `other` is left empty.
  std::swap(*this, other);
}

int TextMap::CompareKeys(uint32_t a, uint32_t b) const noexcept {
  Header ha = HeaderAt(a);
  Header hb = HeaderAt(b);
  const char* pa = KeyAt(a, ha);
  const char* pb = KeyAt(b, hb);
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
