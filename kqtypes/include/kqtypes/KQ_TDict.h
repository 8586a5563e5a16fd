/// \file
/// KQ_TDict: an ordered dictionary from string keys to dynamic values.
#pragma once

#include <kqtypes/KQ_Object.h>
#include <kqtypes/KQ_TAny.h>
#include <kqtypes/KQ_TString.h>
#include <kqtypes/kqtypes_export.h>

#include <cstdint>
#include <map>

/// A dictionary from KQ_TString keys to dynamic values, in key order (KQ_TString's operator<),
/// each value held as its own copy. Const members may be called from several threads at once; a
/// change needs the dictionary to itself.
class KQTYPES_API KQ_TDict final : public KQ_IPackable {
  KQ_DECLARE_PACKABLE(KQ_TDict);

 public:
  /// The entries: key -> value, ordered by key.
  using Entries = std::map<KQ_TString, KQ_TAny>;

  /// An empty dictionary.
  KQ_TDict();
  /// A deep copy; `options` is reserved and must be 0.
  KQ_TDict(const KQ_TDict& other, uint32_t options = 0);
  /// Takes the entries of `other`, which is left empty.
  KQ_TDict(KQ_TDict&& other) noexcept;
  /// A deep copy of `other`, which may be a value nested inside this dictionary; when it fails
  /// to allocate, this dictionary is left as it was.
  KQ_TDict& operator=(const KQ_TDict& other);
  /// Takes the entries of `other`, which is left empty; it may be nested inside this dictionary.
  KQ_TDict& operator=(KQ_TDict&& other) noexcept;
  ~KQ_TDict() override;

  /// True when there is a value under `key`.
  bool Contains(const KQ_TString& key) const;
  /// The value under `key`; raises KQ_EException when there is none.
  const KQ_TAny& Get(const KQ_TString& key) const;
  /// Find-or-insert: the value under `key`, inserted empty when absent.
  KQ_TAny& operator[](const KQ_TString& key);
  /// The same with a UTF-8 key.
  KQ_TAny& operator[](const char* key) { return (*this)[KQ_TString(key)]; }
  /// Copies every entry of `other` in, replacing the values of equal keys, keeping the rest.
  /// `other` may be this dictionary or a value nested inside it. A failure to allocate
  /// (std::bad_alloc) may leave a part of the entries merged.
  void Merge(const KQ_TDict& other);
  /// The number of entries.
  int32_t Count() const noexcept { return static_cast<int32_t>(mEntries.size()); }
  /// The entries in key order.
  const Entries& AllEntries() const noexcept { return mEntries; }

 private:
  Entries mEntries;
};
