// KQ_TDict: an ordered dictionary of dynamic values.
#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_TDict.h>

#include <utility>

const KQ_TClass KQ_TDict::sClass("KQ_TDict");
const KQ_TClass& KQ_TDict::ClassObject() const { return sClass; }
std::unique_ptr<KQ_IPackable> KQ_TDict::Clone() const { return std::make_unique<KQ_TDict>(*this); }

KQ_TDict::KQ_TDict() = default;
KQ_TDict::KQ_TDict(const KQ_TDict& other, uint32_t /*options*/)
    : KQ_IPackable(other), mEntries(other.mEntries) {}
KQ_TDict::KQ_TDict(KQ_TDict&& other) noexcept = default;
// Assignment from a value nested inside this dictionary (the usual way to walk down a tree)
// must read it before the entries that hold it go: copy, or take, first, then swap.
KQ_TDict& KQ_TDict::operator=(const KQ_TDict& other) {
  Entries copy(other.mEntries);
  mEntries.swap(copy);
  return *this;
}
KQ_TDict& KQ_TDict::operator=(KQ_TDict&& other) noexcept {
  Entries taken(std::move(other.mEntries));
  mEntries.swap(taken);
  return *this;
}
KQ_TDict::~KQ_TDict() = default;

bool KQ_TDict::Contains(const KQ_TString& key) const { return mEntries.count(key) != 0; }

const KQ_TAny& KQ_TDict::Get(const KQ_TString& key) const {
  auto it = mEntries.find(key);
  if (it == mEntries.end()) {
    throw KQ_EException(std::string("no value under the key ") + key.CharData());
  }
  return it->second;
}

KQ_TAny& KQ_TDict::operator[](const KQ_TString& key) { return mEntries[key]; }

void KQ_TDict::Merge(const KQ_TDict& other) {
  if (this == &other) return;
  // `other` may live inside one of the values that the merge replaces: merge from a copy.
  Entries copy(other.mEntries);
  for (auto& [key, value] : copy) mEntries.insert_or_assign(key, std::move(value));
}
