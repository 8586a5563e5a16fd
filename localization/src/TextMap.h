// TextMap: the key/text map of the service, ordered by the less-than of KQ_TString and stored
// compactly, since it holds every key and text of a locale and is searched on every lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <kqtypes/KQ_TString.h>

namespace localization::detail {

// A map from key to text with set-semantics per key: Set gives a key its text, inserting the key
// when absent. Keys and texts are kept in one byte pool (Latin-1 bytes or UTF-16 units, as
// KQ_TString stores them) and found through an open-addressing hash index; the key order is
// produced when the map is walked. Const operations write nothing and are safe for concurrent
// readers.
class TextMap {
 public:
  TextMap() = default;

  // Gives `key` the text `text`, replacing the text that it had; inserts the key when absent.
  void Set(const KQ_TString& key, const KQ_TString& text);
  // True and `text` set to the key's text; false with `text` untouched when the key is absent.
  bool Find(const KQ_TString& key, KQ_TString& text) const;
  bool Contains(const KQ_TString& key) const { return FindEntry(key) != kNone; }
  size_t Size() const noexcept { return mEntries.size(); }
  bool Empty() const noexcept { return mEntries.empty(); }

  // Sets every entry of `other` into this map: keys of both get the text of `other`, keys only
  // here keep theirs, keys only in `other` are added.
  void Merge(const TextMap& other);

  // Calls visit(key, text) for every entry in ascending key order.
  template <class Visit>
  void ForEachInOrder(Visit&& visit) const {
    for (uint32_t index : SortedOrder()) {
      const Entry& e = mEntries[index];
      visit(MakeString(e.keyWide, e.keyOffset, e.keyBytes),
            MakeString(e.textWide, e.textOffset, e.textBytes));
    }
  }

  // Bytes held by the map's own storage (pool, entries, index), capacity included.
  size_t MemoryUsage() const noexcept;

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct Entry {
    uint32_t keyOffset;
    uint32_t keyBytes;
    uint32_t textOffset;
    uint32_t textBytes;
    uint32_t textCapacity;  // bytes reserved at textOffset; a text that fits is rewritten there
    bool keyWide;
    bool textWide;
  };

  static uint64_t Hash(const char* bytes, size_t count, bool wide) noexcept;
  uint32_t FindEntry(const KQ_TString& key) const noexcept;
  uint32_t FindEntry(const KQ_TString& key, uint64_t hash) const noexcept;
  bool KeyEquals(const Entry& e, const KQ_TString& key) const noexcept;
  uint32_t AppendToPool(const char* bytes, size_t count);
  void InsertIntoIndex(uint32_t index, uint64_t hash);
  void GrowIndex();
  KQ_TString MakeString(bool wide, uint32_t offset, uint32_t bytes) const {
    return KQ_TString::FromStorage(wide, mPool.data() + offset, bytes);
  }
  int CompareKeys(const Entry& a, const Entry& b) const noexcept;
  std::vector<uint32_t> SortedOrder() const;

  std::string mPool;
  std::vector<Entry> mEntries;
  // Open addressing with linear probing: each slot holds (hash high bits << 32 | index + 1), or
  // 0 when free. The size is a power of two, at most half full.
  std::vector<uint64_t> mSlots;
};

}  // namespace localization::detail
