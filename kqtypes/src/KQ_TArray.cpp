// KQ_TArray and its iterator.
#include <kqtypes/KQ_Exceptions.h>
#include <kqtypes/KQ_TArray.h>

#include <string>
#include <utility>

const KQ_TClass KQ_TArray::sClass("KQ_TArray");
const KQ_TClass& KQ_TArray::ClassObject() const { return sClass; }
std::unique_ptr<KQ_IPackable> KQ_TArray::Clone() const {
  return std::make_unique<KQ_TArray>(*this);
}

KQ_IIteratable::~KQ_IIteratable() = default;

KQ_TArray::KQ_TArray() = default;
KQ_TArray::KQ_TArray(const KQ_TArray& other) = default;
KQ_TArray::KQ_TArray(KQ_TArray&& other) noexcept = default;
// Assignment from a value nested inside this array (the usual way to walk down a tree) must
// read it before the elements that hold it go: copy, or take, first, then swap.
KQ_TArray& KQ_TArray::operator=(const KQ_TArray& other) {
  std::vector<KQ_TAny> copy(other.mValues);
  mValues.swap(copy);
  return *this;
}
KQ_TArray& KQ_TArray::operator=(KQ_TArray&& other) noexcept {
  std::vector<KQ_TAny> taken(std::move(other.mValues));
  mValues.swap(taken);
  return *this;
}
KQ_TArray::~KQ_TArray() = default;

void KQ_TArray::Append(const KQ_TAny& value) { mValues.push_back(value); }

const KQ_TAny& KQ_TArray::At(int32_t index) const {
  if (index < 0 || index >= Count()) {
    throw KQ_EException("array index " + std::to_string(index) + " out of range");
  }
  return mValues[static_cast<size_t>(index)];
}

KQ_TConstIterator::KQ_TConstIterator(const KQ_IIteratable& container) noexcept
    : mContainer(&container) {}
bool KQ_TConstIterator::IsDone() const { return mIndex >= mContainer->IterationCount(); }
const KQ_TAny& KQ_TConstIterator::Value() const {
  if (IsDone()) throw KQ_EException("iterator is done");
  return mContainer->IterationValue(mIndex);
}
void KQ_TConstIterator::Next() {
  if (!IsDone()) ++mIndex;
}
