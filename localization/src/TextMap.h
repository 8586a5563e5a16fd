// TextMap: the key/text map of the service, a hash index over compactly stored records whose
// walk (ForEachInOrder) gives the keys in the order of KQ_TString's less-than. Compact, since it
// holds every key and text of a locale, and hashed, since it is searched on every lookup.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ByteCompare.h"

namespace localization::detail {

// The 128-bit key of a keyed hash.
struct HashSeed {
  uint64_t k0;
  uint64_t k1;
  bool operator==(const HashSeed& other) const noexcept { return k0 == other.k0 && k1 == other.k1; }
  bool operator!=(const HashSeed& other) const noexcept { return !(*this == other); }
};

// The key that the maps of this process hash with: 16 random bytes from the kernel (getrandom),
// drawn at the first call, once, however many threads call at once. Were getrandom to fail (a
// kernel older than Linux 3.17, a sandbox that forbids it), a mix of the clock and addresses
// stands in: weaker, but a map still works.
HashSeed ProcessHashSeed() noexcept;

// SipHash-c-d (Aumasson and Bernstein, 2012) of `count` bytes under `seed`: a pseudorandom
// function of the bytes for whoever does not know the seed, so that keys that collide cannot be
// made without it. The words are read in the machine's byte order, which is SipHash's
// little-endian order on the machines we build for.
template <int kCompressionRounds, int kFinalRounds>
uint64_t SipHash(const HashSeed& seed, const char* bytes, size_t count) noexcept;
// The same, and `bits` set to the OR of words that together hold every byte (a byte may count
// twice), so that a caller learns in the same pass whether any byte has its high bit set.
template <int kCompressionRounds, int kFinalRounds>
uint64_t SipHash(const HashSeed& seed, const char* bytes, size_t count, uint64_t& bits) noexcept;

// The hash under `seed` of a key or text in its storage form (KQ_TString::StorageBytes): what a
// TextMap of that seed files the key under, and what a prepared key carries.
inline uint64_t HashOfStorage(const HashSeed& seed, const char* bytes, size_t count) noexcept;
// The same, and whether every byte is below 0x80: then the bytes are ASCII, which is its own
// Latin-1 storage form.
inline uint64_t HashOfStorage(const HashSeed& seed, const char* bytes, size_t count,
                              bool& ascii) noexcept;

// Bytes addressed by 32-bit offsets, held in blocks that never move, so the pool grows without
// copying what it holds. A block starts at a multiple of 1 MiB of offsets; each new one is as
// large as the pool was (doubling it, up to 1 MiB) or as its first request needs, and is not
// zero-filled. A copy holds just the bytes in use.
class RecordPool {
 public:
  RecordPool() = default;
  RecordPool(const RecordPool& other);
  RecordPool& operator=(const RecordPool& other);
  RecordPool(RecordPool&& other) noexcept = default;
  RecordPool& operator=(RecordPool&& other) noexcept = default;

  // Room for `size` contiguous bytes; returns the offset of the first. Raises std::length_error
  // beyond 4 GiB of offsets.
  uint32_t Allocate(size_t size);
  char* At(uint32_t offset) noexcept {
    return mBases[offset >> kBlockBits] + (offset & kBlockMask);
  }
  const char* At(uint32_t offset) const noexcept { return At(mBases.data(), offset); }
  // The address of every 1 MiB of offsets, for At: stable while no block is added.
  const char* const* Bases() const noexcept { return mBases.data(); }
  // The byte at `offset` of the pool whose Bases() are `bases`.
  static const char* At(const char* const* bases, uint32_t offset) noexcept {
    return bases[offset >> kBlockBits] + (offset & kBlockMask);
  }
  // Bytes held in blocks, whether handed out or not.
  size_t Capacity() const noexcept;
  // Bytes handed out.
  size_t Used() const noexcept;

 private:
  static constexpr unsigned kBlockBits = 20;
  static constexpr size_t kBlockSpan = size_t{1} << kBlockBits;
  static constexpr uint32_t kBlockMask = kBlockSpan - 1;
  static constexpr size_t kFirstBlock = 256;

  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t start;  // offset of the first byte
    size_t size;   // bytes allocated
    size_t used;   // bytes handed out
  };
  void AddBlock(size_t minimum);

  std::vector<Block> mBlocks;
  std::vector<char*> mBases;  // the address of every 1 MiB of offsets
};

// A map from key to text: Set gives a key its text, inserting the key when absent. Every entry
// is one record in a byte pool (a small header, then the key and the text as KQ_TString stores
// them: Latin-1 bytes or UTF-16 units), found through an open-addressing hash index, so that a
// lookup touches the index slot and one record. The key order is produced when the map is
// walked. Const operations write nothing and are safe for concurrent readers.
//
// Keys come from files that anyone may write (community translations), so the index hashes
// them with SipHash-1-3 under the process's random seed: without the seed, keys that share a
// slot cannot be built, and a file of them cannot turn the map's linear work into quadratic.
// Choice: the map relies on that strength alone and sets no bound on probe lengths. At most
// half full, the index keeps the expected probe short for keys the attacker cannot aim; a bound
// would need a second structure for the keys beyond it, on the path of every lookup.
class TextMap {
 public:
  TextMap() = default;
  // A map that hashes with `seed` instead of the process's seed: for the tests, which fix it to
  // build keys that collide under one seed and not under another.
  explicit TextMap(const HashSeed& seed) noexcept
      : mSeed(seed), mProcessSeed(seed == ProcessHashSeed()) {}

  // Gives `key` the text `text`, replacing the text that it had; inserts the key when absent.
  void Set(const KQ_TString& key, const KQ_TString& text);
  // True and `text` set to the key's text; false with `text` untouched when the key is absent.
  bool Find(const KQ_TString& key, KQ_TString& text) const;
  // The same for a key whose hash under `seed` is `hash` (hashed again when this map has
  // another seed).
  bool Find(const KQ_TString& key, const HashSeed& seed, uint64_t hash, KQ_TString& text) const;

  // For a Set of a key of `count` Latin-1 bytes a little later: gives the key's hash, and starts
  // to bring the index slot where the key belongs into the cache, so that the Set does not wait
  // for it. Changes nothing. The parser calls it when a key is complete, and reads the text
  // meanwhile.
  uint64_t PrepareSet(const char* latin1, size_t count) const noexcept {
    const uint64_t hash = Hash(latin1, count);
    if (!mSlots.empty()) __builtin_prefetch(&mSlots[Tag(hash) & (mSlots.size() - 1)]);
    return hash;
  }
  // Set of a key and a text both given as Latin-1 bytes, for a key whose PrepareSet gave `hash`.
  void SetLatin1(const char* key, size_t keyCount, uint64_t hash, const char* text,
                 size_t textCount) {
    SetBytes({key, keyCount, false}, Tag(hash), {text, textCount, false});
  }
  // Set of a key whose storage bytes PrepareSet gave `hash` for.
  void SetPrepared(const KQ_TString& key, uint64_t hash, const KQ_TString& text) {
    SetBytes(StorageOf(key), Tag(hash), StorageOf(text));
  }
  size_t Size() const noexcept { return mSize; }
  bool Empty() const noexcept { return mSize == 0; }

  // A text found in place, in its storage form, and the index slot of its entry: a number below
  // SlotCount() that stays the key's while the map is not changed.
  struct Found {
    const char* text;
    uint32_t textBytes;
    bool textWide;
    uint32_t slot;
  };
  // The map's index and records as plain pointers, for lookups that pass through none of the
  // map's own layers (a lookup is a chain of dependent loads, each a few cycles): valid while the
  // map lives and does not change, as a snapshot's map never does.
  class Reader {
   public:
    Reader() noexcept = default;
    explicit Reader(const TextMap& map) noexcept
        : mSlots(map.mSlots.empty() ? nullptr : map.mSlots.data()),
          mMask(map.mSlots.empty() ? 0 : map.mSlots.size() - 1),
          mBases(map.mPool.Bases()),
          mSeed(map.mSeed),
          mProcessSeed(map.mProcessSeed) {}

    // TextMap::FindStored, on the map read.
    bool FindStored(const char* key, size_t keyBytes, bool keyWide, uint64_t hash,
                    Found& found) const noexcept {
      if (mSlots == nullptr) return false;
      const char* const* bases = mBases;
      auto at = [bases](uint32_t offset) { return RecordPool::At(bases, offset); };
      const size_t i = Probe(mSlots, mMask, Bytes{key, keyBytes, keyWide}, Tag(hash), at);
      const uint64_t slot = mSlots[i];
      if (slot == 0) return false;
      const char* record = at(static_cast<uint32_t>(slot) - 1);
      const Header h = HeaderOf(record);
      found = {record + h.size + h.keyBytes, h.textBytes, h.textWide(), static_cast<uint32_t>(i)};
      return true;
    }
    // TextMap::HashOfStored, with the seed of the map read.
    uint64_t HashOfStored(const char* bytes, size_t count) const noexcept {
      return HashOfStorage(mSeed, bytes, count);
    }
    // The same for bytes that are the storage form when they are ASCII, and whether they are,
    // found in the same pass.
    uint64_t HashOfStored(const char* bytes, size_t count, bool& ascii) const noexcept {
      return HashOfStorage(mSeed, bytes, count, ascii);
    }
    // TextMap::HashesWithProcessSeed of the map read.
    bool HashesWithProcessSeed() const noexcept { return mProcessSeed; }

   private:
    const uint64_t* mSlots = nullptr;  // null for a map without an index
    size_t mMask = 0;
    const char* const* mBases = nullptr;
    HashSeed mSeed{};
    bool mProcessSeed = false;
  };

  // Finds the key given in its storage form (as KQ_TString::StorageBytes gives it) whose hash
  // under this map's seed is `hash`: true with `found` set, false when absent. Reads only.
  bool FindStored(const char* key, size_t keyBytes, bool keyWide, uint64_t hash,
                  Found& found) const noexcept {
    return Reader(*this).FindStored(key, keyBytes, keyWide, hash, found);
  }
  // The hash of bytes in storage form under this map's seed.
  uint64_t HashOfStored(const char* bytes, size_t count) const noexcept {
    return Hash(bytes, count);
  }
  // The seed this map hashes with.
  const HashSeed& Seed() const noexcept { return mSeed; }
  // Whether that is the process's seed, under which prepared keys carry their hash: known
  // without reading the process's seed at each lookup.
  bool HashesWithProcessSeed() const noexcept { return mProcessSeed; }
  // The number of index slots.
  size_t SlotCount() const noexcept { return mSlots.size(); }

  // Sets every entry of `other` into this map: keys of both get the text of `other`, keys only
  // here keep theirs, keys only in `other` are added.
  void Merge(const TextMap& other);
  // The same, free to take `other`'s storage: into an empty map, `other` moves in whole (the
  // usual first file of a locale, built once and never copied), which is left empty.
  void Merge(TextMap&& other);

  // The hash that this map gives `key`; its upper 32 bits (the tag) choose the key's slot.
  uint64_t HashOf(const KQ_TString& key) const noexcept {
    return Hash(key.StorageBytes(), key.StorageSize());
  }

  // Calls visit(key, text) for every entry in ascending key order.
  template <class Visit>
  void ForEachInOrder(Visit&& visit) const {
    for (uint32_t offset : SortedRecords()) {
      Header h = HeaderAt(offset);
      visit(KQ_TString::FromStorage(h.keyWide(), KeyAt(offset, h), h.keyBytes),
            KQ_TString::FromStorage(h.textWide(), TextAt(offset, h), h.textBytes));
    }
  }

  // Bytes held by the map's own storage (record blocks and index), spare room included.
  size_t MemoryUsage() const noexcept;
  // Bytes of the records made so far, those that a longer text left behind included.
  size_t RecordBytes() const noexcept { return mPool.Used(); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  // A key or text in its storage form.
  struct Bytes {
    const char* data;
    size_t size;
    bool wide;
  };
  // The header of a record as read: the key follows the stored header, then the text, in a
  // room of textCapacity bytes.
  //
  // Stored, a header is one flags byte and the two lengths: a byte each when both are below 256
  // (every entry of a UI database: 3 bytes in all), else 4 bytes each. The form is chosen when
  // the record is made and kept. A text rewritten in place by a shorter one leaves room behind
  // it; then kSlack is set and the byte after the text holds the room's excess over the text
  // (at most 255: room beyond that is given up), so a header needs no field for the capacity.
  struct Header {
    uint32_t keyBytes;
    uint32_t textBytes;
    uint32_t textCapacity;
    uint8_t flags;
    uint8_t size;  // the stored header's bytes
    bool keyWide() const { return (flags & kKeyWide) != 0; }
    bool textWide() const { return (flags & kTextWide) != 0; }
  };
  static constexpr uint8_t kKeyWide = 1;   // the key is stored as UTF-16
  static constexpr uint8_t kTextWide = 2;  // the text is stored as UTF-16
  static constexpr uint8_t kSlack = 4;     // room is left after the text
  static constexpr uint8_t kLong = 8;      // the lengths take 4 bytes each
  static constexpr size_t kShortHeader = 3;
  static constexpr size_t kLongHeader = 9;

  // Choice: the storage form is not hashed. A UTF-16 key and the Latin-1 key of the same bytes
  // share a hash, which pairs keys at most; keys in canonical form never repeat across forms.
  uint64_t Hash(const char* bytes, size_t count) const noexcept {
    return HashOfStorage(mSeed, bytes, count);
  }
  static uint32_t Tag(uint64_t hash) noexcept { return static_cast<uint32_t>(hash >> 32); }
  Header HeaderAt(uint32_t offset) const noexcept { return HeaderOf(mPool.At(offset)); }
  // The header of the record that starts at `record`.
  static Header HeaderOf(const char* record) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(record);
    Header h;
    h.flags = p[0];
    if ((h.flags & kLong) == 0) {
      h.keyBytes = p[1];
      h.textBytes = p[2];
      h.size = kShortHeader;
    } else {
      h.keyBytes = static_cast<uint32_t>(Load32(reinterpret_cast<const char*>(p) + 1));
      h.textBytes = static_cast<uint32_t>(Load32(reinterpret_cast<const char*>(p) + 5));
      h.size = kLongHeader;
    }
    h.textCapacity = h.textBytes;
    if ((h.flags & kSlack) != 0) h.textCapacity += p[h.size + h.keyBytes + h.textBytes];
    return h;
  }
  // Rewrites the text of the record at `offset`, whose header is `h`, with one that fits its room.
  void RewriteText(uint32_t offset, const Header& h, const Bytes& text) noexcept;
  const char* KeyAt(uint32_t offset, const Header& h) const noexcept {
    return mPool.At(offset) + h.size;
  }
  const char* TextAt(uint32_t offset, const Header& h) const noexcept {
    return KeyAt(offset, h) + h.keyBytes;
  }
  // The pool offset of the key's record, or kNone.
  uint32_t FindRecord(const KQ_TString& key, uint64_t hash) const noexcept;
  static Bytes StorageOf(const KQ_TString& s) noexcept {
    return {s.StorageBytes(), s.StorageSize(), s.IsWide()};
  }
  // The slot that holds the key's record, or the free slot where it belongs.
  size_t FindSlot(const Bytes& key, uint32_t tag) const noexcept {
    return Probe(mSlots.data(), mSlots.size() - 1, key, tag,
                 [this](uint32_t offset) { return mPool.At(offset); });
  }
  // The probe of an index of mask + 1 slots for the key: the slot that holds its record, or the
  // free slot where it belongs; at(offset) gives a record's bytes. Inline: it is the whole of a
  // lookup but for the hash. The one probe loop of the map and of its readers.
  template <class At>
  static size_t Probe(const uint64_t* slots, size_t mask, const Bytes& key, uint32_t tag,
                      At at) noexcept {
    const uint8_t keyFlags = key.wide ? kKeyWide : 0;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      const uint64_t slot = slots[i];
      if (slot == 0) return i;
      if (static_cast<uint32_t>(slot >> 32) != tag) continue;
      const char* record = at(static_cast<uint32_t>(slot) - 1);
      // A record usually spans two cache lines: the second comes in while the first is compared.
      __builtin_prefetch(record + 64);
      const Header h = HeaderOf(record);
      if (h.keyBytes == key.size && (h.flags & kKeyWide) == keyFlags &&
          EqualBytes(record + h.size, key.data, key.size)) {
        return i;
      }
    }
  }
  // Set, for a key whose hash tag is known.
  void SetBytes(const Bytes& key, uint32_t tag, const Bytes& text);
  uint32_t AppendRecord(const Bytes& key, const Bytes& text);
  void GrowIndex();
  int CompareKeys(uint32_t a, uint32_t b) const noexcept;
  std::vector<uint32_t> SortedRecords() const;

  RecordPool mPool;
  // Open addressing with linear probing: a slot holds (hash high bits << 32 | record offset + 1),
  // or 0 when free. Its size is a power of two, at most half full. The home slot of a record is
  // taken from the same high bits, so the index can grow without the keys being hashed again.
  std::vector<uint64_t> mSlots;
  size_t mSize = 0;
  // A map made by copying or merging into an empty map takes the seed of its source with its
  // slots; other maps hash alike unless a test gave one its own seed.
  HashSeed mSeed = ProcessHashSeed();
  bool mProcessSeed = true;  // mSeed is the process's seed; travels with mSeed
};

namespace sip {

inline uint64_t RotateLeft(uint64_t x, int bits) noexcept {
  return (x << bits) | (x >> (64 - bits));
}

inline void Round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) noexcept {
  v0 += v1;
  v1 = RotateLeft(v1, 13);
  v1 ^= v0;
  v0 = RotateLeft(v0, 32);
  v2 += v3;
  v3 = RotateLeft(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = RotateLeft(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = RotateLeft(v1, 17);
  v1 ^= v2;
  v2 = RotateLeft(v2, 32);
}

}  // namespace sip

// Always inline: a lookup's hash is on its critical path, and the call would add its own latency
// and pass the result through memory.
template <int kCompressionRounds, int kFinalRounds>
__attribute__((always_inline)) inline uint64_t SipHash(const HashSeed& seed, const char* p,
                                                       size_t n, uint64_t& bits) noexcept {
  uint64_t v0 = seed.k0 ^ 0x736f6d6570736575ULL;
  uint64_t v1 = seed.k1 ^ 0x646f72616e646f6dULL;
  uint64_t v2 = seed.k0 ^ 0x6c7967656e657261ULL;
  uint64_t v3 = seed.k1 ^ 0x7465646279746573ULL;
  auto compress = [&](uint64_t word) {
    v3 ^= word;
    for (int i = 0; i < kCompressionRounds; ++i) sip::Round(v0, v1, v2, v3);
    v0 ^= word;
  };
  const size_t whole = n & ~size_t{7};
  uint64_t seen = 0;
  for (size_t at = 0; at < whole; at += 8) {
    const uint64_t word = Load64(p + at);
    seen |= word;
    compress(word);
  }
  // The last 0 to 7 bytes in the low bytes of the last word, the length in its top byte. They are
  // read in loads that overlap bytes read before, never beyond the key, and without a byte loop.
  const size_t rest = n & 7;
  uint64_t last = 0;
  if (rest != 0) {
    if (n >= 8) {
      const uint64_t word = Load64(p + n - 8);
      seen |= word;
      last = word >> (8 * (8 - rest));
    } else if (rest >= 4) {
      last = Load32(p) | (Load32(p + rest - 4) << (8 * (rest - 4)));
      seen |= last;
    } else {
      last = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) |
             (static_cast<uint64_t>(static_cast<unsigned char>(p[rest / 2])) << (8 * (rest / 2))) |
             (static_cast<uint64_t>(static_cast<unsigned char>(p[rest - 1])) << (8 * (rest - 1)));
      seen |= last;
    }
  }
  bits = seen;
  compress(last | (static_cast<uint64_t>(n) << 56));
  v2 ^= 0xff;
  for (int i = 0; i < kFinalRounds; ++i) sip::Round(v0, v1, v2, v3);
  return v0 ^ v1 ^ v2 ^ v3;
}

template <int kCompressionRounds, int kFinalRounds>
uint64_t SipHash(const HashSeed& seed, const char* p, size_t n) noexcept {
  uint64_t unused = 0;
  return SipHash<kCompressionRounds, kFinalRounds>(seed, p, n, unused);
}

inline uint64_t HashOfStorage(const HashSeed& seed, const char* bytes, size_t count) noexcept {
  return SipHash<1, 3>(seed, bytes, count);
}

inline uint64_t HashOfStorage(const HashSeed& seed, const char* bytes, size_t count,
                              bool& ascii) noexcept {
  uint64_t bits = 0;
  const uint64_t hash = SipHash<1, 3>(seed, bytes, count, bits);
  ascii = (bits & 0x8080808080808080ULL) == 0;
  return hash;
}

}  // namespace localization::detail
