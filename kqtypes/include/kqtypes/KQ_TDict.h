// KQ_TDict: an ordered dictionary from string keys to dynamic values.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TAny.h>
#include <kqtypes/KQ_TString.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <map>

class KQTYPES_API KQ_TDict final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TDict);

 public:
  using Entries = std::map<KQ_TString, KQ_TAny>;

  KQ_TDict();
  // A deep copy; `options` is reserved and must be 0.
  KQ_TDict(const KQ_TDict& other, uint32_t options = 0);
  KQ_TDict(KQ_TDict&& other) noexcept;
  KQ_TDict& operator=(const KQ_TDict& other);
  KQ_TDict& operator=(KQ_TDict&& other) noexcept;
  ~KQ_TDict() override;

  bool Contains(const KQ_TString& key) const;
  // The value under `key`; raises KQ_EException when there is none.
  const KQ_TAny& Get(const KQ_TString& key) const;
  // Find-or-insert: the value under `key`, inserted empty when absent.
  KQ_TAny& operator[](const KQ_TString& key);
  KQ_TAny& operator[](const char* key) { return (*this)[KQ_TString(key)]; }
  // Copies every entry of `other` in, replacing the values of equal keys, keeping the rest.
  void Merge(const KQ_TDict& other);
  int32_t Count() const noexcept { return static_cast<int32_t>(mEntries.size()); }
  // The entries in key order.
  const Entries& AllEntries() const noexcept { return mEntries; }

 private:
  Entries mEntries;
};
