// The texts of a database's keys in the versions of its files that loc check --history reads, as
// numbers: one per distinct text, so that versions are compared without their texts.
#pragma once

#include <kqtypes/KQ_TString.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace loc_tool::history {

// The value of a key in one version of a file: 0 when the file lacks the key; otherwise the
// number of its text (as the parser reads it, see TextIds) shifted left by two, kPresent, and
// kReviewed when the reviewed comment stands above its entry.
using Values = std::vector<uint64_t>;
constexpr uint64_t kPresent = 2;
constexpr uint64_t kReviewed = 1;

// True when the values `a` and `b` of a key have the same text.
inline bool SameText(uint64_t a, uint64_t b) { return (a >> 2) == (b >> 2); }

// Every distinct text met in the versions of the files, numbered from 1. Choice: texts are
// compared, never their hashes, so that no text built to collide with another passes for it;
// each distinct text is kept once, which the versions of a file mostly share.
class TextIds {
 public:
  // The numbers of `texts`, in order. Safe on several threads: one lock for the whole batch.
  std::vector<uint64_t> Number(const std::vector<std::string>& texts);

 private:
  std::mutex mLock;
  std::unordered_map<std::string, uint64_t> mIds;
};

// The keys that matter, the keys of the files as they are now, each given a slot.
class KeySlots {
 public:
  // The slot of `key`, given it on its first call.
  int32_t Add(const KQ_TString& key);
  // The slot of `key`, or -1: found by its hash, and the key itself confirmed.
  int32_t Find(const KQ_TString& key) const;
  int32_t Size() const { return static_cast<int32_t>(mKeys.size()); }
  const KQ_TString& Key(int32_t slot) const { return mKeys[static_cast<size_t>(slot)]; }

 private:
  std::unordered_multimap<uint64_t, int32_t> mSlots;
  std::vector<KQ_TString> mKeys;
};

// The values of the keys of `slots` in `bytes`, one version of a file, as the library's parser
// reads it; their texts are numbered by `ids`. A key given twice keeps its last text.
Values ReadValues(std::string bytes, const KeySlots& slots, TextIds& ids);

}  // namespace loc_tool::history
